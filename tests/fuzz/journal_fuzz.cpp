// Fuzz target of the journal reader and the undo's path checks. The input is read as a journal;
// what reads as one must hold what the undo relies on:
//   - an entry written back reads back as the same entry, and a journal cut anywhere never reads
//     as more entries than it has;
//   - a path the text rules accept has no "..", ".", empty, absolute, drive, stream or control
//     part, and lies in a workspace folder;
//   - such a path, resolved below a real workspace that holds links leading out, either leaves
//     (and is refused) or names an entry whose real folder lies inside the workspace.
// Every input is also tried as a single path in both roles. A violated property aborts, which
// libFuzzer (and the corpus replay) reports as a crash.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/inside_root.h"
#include "platform/paths.h"
#include "support/journal_paths.h"
#include "support/journal_text.h"

namespace {

namespace fs = std::filesystem;
using keldan::JournalPathRole;
using keldan::PathRefusal;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "journal fuzz: property violated: %s\n", what);
  std::abort();
}

// A workspace made once: some folders and files, and links that lead out of it.
struct Workspace {
  fs::path base;
  std::string host;  // real path, no trailing "/"
  std::string win;   // Windows form with a trailing "\"
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(base, ignored);
  }
  Workspace() {
    char pattern[] = "/tmp/keldan-fuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    require(made != nullptr, "a temporary folder");
    base = fs::canonical(made);
    const fs::path ws = base / "ws";
    fs::create_directories(ws / "MYCD" / "AXPE");
    fs::create_directories(ws / "QIMPETEMP" / "KELDAN.SAV");
    fs::create_directories(ws / "03PECORE" / "WXPE");
    fs::create_directories(base / "outside" / "deep");
    std::FILE* f = std::fopen((ws / "MYCD" / "AXPE" / "NTD.COM").c_str(), "w");
    if (f) std::fclose(f);
    fs::create_directory_symlink(base / "outside", ws / "MYCD" / "OUT");
    fs::create_directory_symlink(base / "outside", ws / "QIMPETEMP" / "OUT");
    fs::create_directory_symlink("../..", ws / "03PECORE" / "UP");
    host = ws.string();
    win = keldan::platform::windowsPath(host) + "\\";
  }
};

const Workspace& workspace() {
  static const Workspace w;
  return w;
}

bool startsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

void checkAcceptedPath(const std::string& rel, JournalPathRole role) {
  if (keldan::checkJournalPath(rel, role) != PathRefusal::None) return;
  require(!rel.empty() && rel[0] != '\\', "an accepted path is relative");
  require(rel.find(':') == std::string::npos, "no drive or stream");
  require(rel.find('/') == std::string::npos, "no other separator");
  for (unsigned char c : rel) require(c >= 0x20 && c != 0x7f, "no control character");
  size_t start = 0;
  for (;;) {
    const size_t end = rel.find('\\', start);
    const std::string part = rel.substr(start, end - start);
    require(!part.empty() && part != "." && part != "..", "no dot or empty part");
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // On the disk: inside, or refused.
  const Workspace& w = workspace();
  const keldan::platform::RootedPath r = keldan::platform::resolveInsideRoot(w.win, rel);
  if (!r.inside() || r.kind == keldan::platform::EntryKind::Link ||
      r.kind == keldan::platform::EntryKind::Missing)
    return;
  const fs::path real = fs::canonical(keldan::platform::hostPath(w.win + rel));
  require(startsWith(real.string() + "/", w.host + "/"),
          "a path that resolves inside stays inside");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const keldan::JournalContents read = keldan::parseJournal(text);
  if (read.state == keldan::JournalContents::State::Read) {
    require(read.entries.size() == read.lastNumber, "entries are numbered from 1 without a gap");
    for (const keldan::JournalEntry& e : read.entries) {
      keldan::JournalEntry first = e;
      first.number = 1;
      const keldan::JournalContents again = keldan::parseJournal(
          keldan::journalHeaderLine(read.header) + keldan::journalLine(read.header.run, first));
      require(again.entries.size() == 1 && again.entries[0] == first, "an entry reads back");
      checkAcceptedPath(e.from, JournalPathRole::Item);
      if (!e.to.empty()) {
        checkAcceptedPath(e.to, JournalPathRole::Item);
        checkAcceptedPath(e.to, JournalPathRole::SavedBytes);
      }
    }
    const keldan::JournalContents cut = keldan::parseJournal(text.substr(0, size / 2));
    require(cut.entries.size() <= read.entries.size() ||
                cut.state != keldan::JournalContents::State::Read,
            "a journal cut short reads no more entries");
  }
  if (size <= 1024) {
    checkAcceptedPath(text, JournalPathRole::Item);
    checkAcceptedPath(text, JournalPathRole::SavedBytes);
    keldan::journalPathsMeet(text, "MYCD\\AXPE");
    keldan::relativeToRoot("Z:\\ws\\", text);
  }
  return 0;
}
