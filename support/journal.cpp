// The journal file of the running build and its numbering.
#include "support/journal.h"

#include <atomic>
#include <memory>

#include "platform/files.h"
#include "support/workspace_paths.h"

namespace keldan {

namespace {

std::unique_ptr<Journal> gJournal;
std::atomic<Journal*> gRunning{nullptr};

}  // namespace

std::string journalFile(const std::string& workRoot) { return scratchPath(workRoot, "KELDAN.JNL"); }

std::string journalSavedFolder(const std::string& workRoot) {
  return scratchPath(workRoot, "KELDAN.SAV");
}

Journal::Journal(const std::string& workRoot)
    : root_(workRoot), scratch_(scratchDir(workRoot)), file_(journalFile(workRoot)) {
  std::string text;
  if (platform::readFileBytes(file_, text)) {
    const JournalContents old = parseJournal(text);
    next_ = old.lastNumber + 1;
    if (!text.empty() && text.back() != '\n') platform::appendFileDurable(file_, "\n");
  }
}

bool Journal::covers(const std::string& path) const {
  return isSameOrBelow(path, root_) && !isSameOrBelow(path, scratch_);
}

bool Journal::record(JournalOp op, const std::string& from, const std::string& to) {
  std::lock_guard<std::mutex> lock(mutex_);
  JournalEntry entry{next_, op, foldJournalPath(from), to.empty() ? "" : foldJournalPath(to)};
  if (!platform::appendFileDurable(file_, journalLine(entry))) return false;
  ++next_;
  return true;
}

std::string Journal::savedName() {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string folder = journalSavedFolder(root_);
  if (!platform::createFolders(folder)) return "";
  for (;;) {
    const std::string name = folder + "\\" + std::to_string(++saved_);
    if (!platform::pathExists(name)) return name;
  }
}

void startJournal(const std::string& workRoot) {
  gRunning = nullptr;
  gJournal = std::make_unique<Journal>(workRoot);
  gRunning = gJournal.get();
}

void stopJournal() { gRunning = nullptr; }

Journal* runningJournal() { return gRunning; }

}  // namespace keldan
