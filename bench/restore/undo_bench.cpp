// Benchmark of the undo of a long journal: a build killed after it had parked ENTRIES files, PER
// in each folder (the files in the scratch folder, the journal as the build wrote it), then the
// undo that puts them all back, timed. The undo marks each entry as it goes and syncs the disk once
// per batch; for comparison, the same number of marks each flushed to the disk on its own (what
// the undo did before) is timed on its own. Prints the figures; exits 1 when a file did not come
// back.
//
//   keldan_bench_undo [ENTRIES] [PER] [FOLDER]
//
// ENTRIES defaults to 8000, PER to 100 (a PE tree's folders hold tens to hundreds of files),
// FOLDER (the disk to measure on) to the current folder. A tmpfs folder flushes for free, so
// measure on a real disk. Each place a file goes back to is looked up ignoring letter case (the
// platform layer reads the folder for a name that is not there), so a single folder of thousands
// of files costs time in proportion to its size for each of them.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/identity.h"
#include "platform/paths.h"
#include "support/journal_text.h"
#include "support/journal_undo.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const long entries = argc > 1 ? std::max(1L, std::atol(argv[1])) : 8000;
  const long per = argc > 2 ? std::max(1L, std::atol(argv[2])) : 100;
  const fs::path base =
      fs::absolute(argc > 3 ? argv[3] : ".") / ("keldan-undo-bench-" + std::to_string(::getpid()));
  const fs::path ws = base / "ws";
  const auto folder = [per](long i) { return "D" + std::to_string((i - 1) / per); };
  const auto file = [](long i) { return "F" + std::to_string(i); };
  for (long i = 1; i <= entries; i += per) {
    fs::create_directories(ws / "MYCD" / folder(i));
    fs::create_directories(ws / "QIMPETEMP" / "MYCD" / folder(i));
  }
  const std::string root = keldan::platform::windowsPath(ws.string()) + "\\";
  const keldan::platform::FolderIdentity id = keldan::platform::folderIdentity(root);
  const std::string run = keldan::platform::randomIdentity();
  std::string journal = keldan::journalHeaderLine(
      {run, keldan::platform::machineIdentity(), id.volume, id.file, root});
  for (long i = 1; i <= entries; ++i) {
    const std::string name = "MYCD\\" + folder(i) + "\\" + file(i);
    journal += keldan::journalLine(
        run, {static_cast<uint64_t>(i), keldan::JournalOp::Move, name, "QIMPETEMP\\" + name});
    std::ofstream(ws / "QIMPETEMP" / "MYCD" / folder(i) / file(i)) << i;
  }
  std::ofstream(ws / "QIMPETEMP" / "KELDAN.JNL", std::ios::binary) << journal;

  const auto start = Clock::now();
  const keldan::UndoOutcome outcome = keldan::undoJournal(root);
  const double undo = secondsSince(start);
  long back = 0;
  for (long i = 1; i <= entries; ++i) back += fs::exists(ws / "MYCD" / folder(i) / file(i));

  const std::string marks = keldan::platform::windowsPath((base / "MARKS").string());
  const auto flushed = Clock::now();
  for (long i = 1; i <= entries; ++i)
    keldan::platform::appendFileDurable(marks,
                                        keldan::journalUndoneLine(run, static_cast<uint64_t>(i)));
  const double eachFlushed = secondsSince(flushed);

  std::printf("undo of %ld entries, %ld files a folder: %.2f s (%ld back, %zu kept, %zu refused)\n",
              entries, per, undo, back, outcome.kept.size(), outcome.refused.size());
  std::printf("%ld marks each flushed to the disk on its own, the earlier way: %.2f s\n", entries,
              eachFlushed);
  fs::remove_all(base);
  return back == entries ? 0 : 1;
}
