// TempWorkspace and tree snapshots for tests.
#include "tests/common/workspace.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <filesystem>

namespace fs = std::filesystem;

namespace keldan::testkit {

namespace {

// Gives a test its own folder under the system's temporary directory and addresses it in two ways:
// hostPath for the test's file access and winPath for the paths handed to the program. The file
// methods go through hostPath, so relative names may use either slash. The constructor creates the
// folder and the destructor removes it. The snapshot functions take any host folder and compare
// its content before and after a step.
std::string slashed(std::string rel) {
  for (char& c : rel)
    if (c == '\\') c = '/';
  return rel;
}

bool endsWithSeparator(const std::string& rel) {
  return !rel.empty() && (rel.back() == '/' || rel.back() == '\\');
}

// The workspace folder's name. On Windows it is a valid 8.3 name, so that the folder is its own
// short form (the program works on the short form of its path).
std::string folderName(unsigned number) {
#ifdef _WIN32
  // "kw" and six hex digits make eight characters; the mask keeps the number within six digits.
  char name[16];
  std::snprintf(name, sizeof name, "kw%06x", number & 0xFFFFFFu);
  return name;
#else
  return "keldan-ws-" + std::to_string(number);
#endif
}

// Names are UTF-8 on every system (a Windows build would otherwise read them in the ANSI code
// page).
fs::path pathOf(const std::string& utf8) { return fs::u8path(utf8); }

}  // namespace

TempWorkspace::TempWorkspace() {
  std::random_device rd;
  fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = base / folderName(rd());
    std::error_code ec;
    // create_directory answers false for a folder that already exists, so a number already in use
    // leads to another try and not to a shared workspace.
    if (fs::create_directory(candidate, ec)) {
      root_ = candidate.u8string();
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary workspace");
}

TempWorkspace::~TempWorkspace() {
  const char* keep = std::getenv("KELDAN_KEEP_TEMP");
  // Setting the variable to a value that begins with 1 keeps the folder for a look after the run.
  if (keep && *keep == '1') return;
  std::error_code ec;
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
  // Each entry gets its rights before the increment descends into it, so a folder that a test made
  // unreadable can still be opened and emptied.
  for (auto it = fs::recursive_directory_iterator(root_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
}

std::string TempWorkspace::hostPath(const std::string& rel) const {
  std::string s = slashed(rel);
  while (!s.empty() && s.back() == '/') s.pop_back();
  // Trailing separators are gone by now, so "a\b\" gives root/a/b, and an empty name or "/" gives
  // the root itself.
  return s.empty() ? root_ : root_ + "/" + s;
}

std::string TempWorkspace::winPath(const std::string& rel) const {
#ifdef _WIN32
  std::string w = root_;  // a real Windows path already
#else
  std::string w = "Z:" + root_;  // the host root is drive Z:
#endif
  for (char& c : w)
    if (c == '/') c = '\\';
  std::string r = rel;
  for (char& c : r)
    if (c == '/') c = '\\';
  // Unlike hostPath this keeps a trailing separator, and an empty name gives the root with "\" at
  // its end. On Linux a root of /tmp/w and "a/b" give "Z:\tmp\w\a\b".
  return w + "\\" + r;
}

std::string TempWorkspace::write(const std::string& rel, const std::string& bytes) {
  const std::string host = hostPath(rel);
  fs::path p = pathOf(host);
  // Missing parent folders are made first, because opening a stream does not create them.
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + host);
  return host;
}

void TempWorkspace::writeAll(const std::vector<std::string>& rels) {
  for (const std::string& rel : rels) {
    // A name that ends in a separator asks for a folder: "a/" makes one, "a" writes a file.
    if (endsWithSeparator(rel))
      mkdir(rel);
    else
      write(rel, rel);  // the name as content: files differ from each other
  }
}

std::string TempWorkspace::mkdir(const std::string& rel) {
  std::string p = hostPath(rel);
  fs::create_directories(pathOf(p));
  return p;
}

std::string TempWorkspace::read(const std::string& rel) const {
  std::ifstream in(pathOf(hostPath(rel)), std::ios::binary);
  // A missing file reads as empty text; exists or isFile tells it from an empty one.
  if (!in) return std::string();
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TempWorkspace::exists(const std::string& rel) const {
  return fs::exists(pathOf(hostPath(rel)));
}
bool TempWorkspace::isFile(const std::string& rel) const {
  return fs::is_regular_file(pathOf(hostPath(rel)));
}
bool TempWorkspace::isDir(const std::string& rel) const {
  return fs::is_directory(pathOf(hostPath(rel)));
}

void TempWorkspace::remove(const std::string& rel) {
  // Errors are dropped, so removing something that is not there does nothing.
  std::error_code ec;
  fs::remove_all(pathOf(hostPath(rel)), ec);
}

Snapshot snapshotTree(const std::string& hostRoot) {
  Snapshot snap;
  std::error_code ec;
  const fs::path root = pathOf(hostRoot);
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Names are relative and use "/", so snapshots of two different roots can be compared.
    std::string rel = fs::relative(it->path(), root).generic_u8string();
    SnapshotEntry e;
    e.isDir = it->is_directory();
    // Folders keep empty bytes and are told from empty files by isDir.
    if (!e.isDir) {
      std::ifstream in(it->path(), std::ios::binary);
      std::ostringstream ss;
      ss << in.rdbuf();
      e.bytes = ss.str();
    }
    snap[rel] = std::move(e);
  }
  return snap;
}

std::vector<std::string> compareSnapshots(const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> diffs;
  for (const auto& [name, entry] : before) {
    auto it = after.find(name);
    if (it == after.end())
      diffs.push_back("missing " + name);
    else if (!(it->second == entry))
      diffs.push_back("changed " + name);
  }
  // The first loop sees only names from before; this one finds the new names, so "added" lines
  // come last.
  for (const auto& [name, entry] : after)
    if (before.find(name) == before.end()) diffs.push_back("added " + name);
  return diffs;
}

}  // namespace keldan::testkit
