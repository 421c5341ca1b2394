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

std::string handedJournalFile(const std::string& workRoot) {
  return handedJournalDir(workRoot) + "\\KELDAN.JNL";
}

std::string handedSavedFolder(const std::string& workRoot) {
  return handedJournalDir(workRoot) + "\\KELDAN.SAV";
}

Journal::Journal(const std::string& workRoot)
    : root_(workRoot),
      scratch_(scratchDir(workRoot)),
      handedDir_(handedJournalDir(workRoot)),
      file_(journalFile(workRoot)),
      savedFolder_(journalSavedFolder(workRoot)) {
  std::string text;
  if (platform::readFileBytes(file_, text)) {
    const JournalContents old = parseJournal(text);
    next_ = old.lastNumber + 1;
    if (!text.empty() && text.back() != '\n') platform::appendFileDurable(file_, "\n");
  }
}

bool Journal::covers(const std::string& path) const {
  return isSameOrBelow(path, root_) && !isSameOrBelow(path, scratch_) &&
         !isSameOrBelow(path, handedDir_);
}

uint64_t Journal::record(JournalOp op, const std::string& from, const std::string& to) {
  std::lock_guard<std::mutex> lock(mutex_);
  JournalEntry entry{next_, op, foldJournalPath(from), to.empty() ? "" : foldJournalPath(to)};
  if (!platform::appendFileDurable(file_, journalLine(entry))) return 0;
  return next_++;
}

bool Journal::settle(uint64_t number) {
  std::lock_guard<std::mutex> lock(mutex_);
  return platform::appendFileDurable(file_, journalUndoneLine(number));
}

std::string Journal::savedName() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!platform::createFolders(savedFolder_)) return "";
  for (;;) {
    const std::string name = savedFolder_ + "\\" + std::to_string(++saved_);
    if (!platform::pathExists(name)) return name;
  }
}

bool Journal::handOver() {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string file = handedJournalFile(root_), saved = handedSavedFolder(root_);
  if (file_ == file) return true;
  if (!platform::createFolders(handedDir_)) return false;
  if (platform::pathExists(savedFolder_) && !platform::moveFilePlain(savedFolder_, saved))
    return false;
  savedFolder_ = saved;
  if (platform::pathExists(file_) && !platform::moveFilePlain(file_, file)) return false;
  file_ = file;
  return true;
}

void startJournal(const std::string& workRoot) {
  gRunning = nullptr;
  gJournal = std::make_unique<Journal>(workRoot);
  gRunning = gJournal.get();
}

void stopJournal() { gRunning = nullptr; }

bool handOverJournal() {
  Journal* journal = gRunning;
  return journal == nullptr || journal->handOver();
}

void endHandedJournal(const std::string& workRoot) {
  stopJournal();
  platform::deleteFile(handedJournalFile(workRoot));
  platform::removeFolderTree(handedJournalDir(workRoot));
}

Journal* runningJournal() { return gRunning; }

}  // namespace keldan
