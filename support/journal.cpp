// The journal file of the running build and its numbering.
#include "support/journal.h"

#include <atomic>
#include <memory>

#include "platform/files.h"
#include "platform/identity.h"
#include "platform/inside_root.h"
#include "platform/paths.h"
#include "support/journal_paths.h"
#include "support/workspace_paths.h"

namespace keldan {

namespace {

// Keeps a numbered, append-only record of a build's changes so that they can be undone, and offers
// one such journal to the whole process. Opening it continues an unfinished journal of the same
// folder or starts a new one; a journal that could not be opened refuses every later entry. A
// change is recorded before it is made and may be settled later. At the end the file and its saved
// bytes can move out of the scratch folder, be marked as ended and then be deleted. A mutex guards
// the numbering, the size count and the current paths.
std::unique_ptr<Journal> gJournal;
// Kept apart from the owner so that stopping only hides the journal: a pointer fetched earlier
// stays valid until the next startJournal.
std::atomic<Journal*> gRunning{nullptr};

// The header of a new journal of this root; an empty run when an identity cannot be had.
JournalHeader newHeader(const std::string& root) {
  JournalHeader h;
  const platform::FolderIdentity id = platform::folderIdentity(root);
  if (!id.known) return h;
  h.run = platform::randomIdentity();
  h.machine = platform::machineIdentity();
  h.rootVolume = id.volume;
  h.rootFile = id.file;
  h.root = root;
  return h;
}

// Compares volume and file identity, not the path text, so another folder now standing at the same
// path does not match. An unknown identity counts as a mismatch.
bool isThisFolder(const JournalHeader& h, const std::string& root) {
  const platform::FolderIdentity id = platform::folderIdentity(root);
  return id.known && id.volume == h.rootVolume && id.file == h.rootFile;
}

}  // namespace

std::string journalFile(const std::string& workRoot) {
  return scratchPath(workRoot, kJournalFileName);
}

std::string journalSavedFolder(const std::string& workRoot) {
  return scratchPath(workRoot, kSavedFolderName);
}

std::string handedJournalFile(const std::string& workRoot) {
  return handedJournalDir(workRoot) + "\\" + kJournalFileName;
}

std::string handedSavedFolder(const std::string& workRoot) {
  return handedJournalDir(workRoot) + "\\" + kSavedFolderName;
}

Journal::Journal(const std::string& workRoot)
    : root_(workRoot),
      scratch_(scratchDir(workRoot)),
      handedDir_(handedJournalDir(workRoot)),
      file_(journalFile(workRoot)),
      savedFolder_(journalSavedFolder(workRoot)) {
  std::string text;
  const bool exists = platform::pathExists(file_);
  // One byte beyond the limit is read so that an oversized file can be told from one that just
  // fits. A file that cannot be read is left as it is.
  if (exists && !platform::readFileHead(file_, kMaxJournalBytes + 1, text)) return;
  const JournalContents old = parseJournal(text);
  if (old.state == JournalContents::State::Read) {
    // An ended journal, or one of another folder, is neither continued nor overwritten.
    if (old.ended || !isThisFolder(old.header, root_)) return;
    run_ = old.header.run;
    next_ = old.lastNumber + 1;
    bytes_ = text.size();
    // The newline closes the half-written line, so the cut mark stands on a line of its own. run_
    // and bytes_ must be set before this, as the mark and append use them.
    usable_ = !old.cutTail || append("\n" + journalCutLine(run_));
    return;
  }
  if (old.state == JournalContents::State::Unreadable) return;
  // None there, or one cut short before its first line was whole: a new journal.
  const JournalHeader header = newHeader(root_);
  if (header.run.empty()) return;
  const std::string line = journalHeaderLine(header);
  if (exists ? !platform::writeFileBytes(file_, line) : !platform::appendFileDurable(file_, line))
    return;
  run_ = header.run;
  bytes_ = line.size();
  usable_ = true;
}

// The scratch and handed-over folders hold the journal and its saved bytes, so they are not
// covered themselves.
bool Journal::covers(const std::string& path) const {
  return isSameOrBelow(path, root_) && !isSameOrBelow(path, scratch_) &&
         !isSameOrBelow(path, handedDir_);
}

bool Journal::append(const std::string& line) {
  // A line that fills the file exactly to the limit still fits.
  if (bytes_ + line.size() > kMaxJournalBytes) return false;
  if (!platform::appendFileDurable(file_, line)) return false;
  bytes_ += line.size();
  return true;
}

std::string Journal::relativeItem(const std::string& path) const {
  const std::string relative = relativeToRoot(root_, path);
  if (checkJournalPath(relative, JournalPathRole::Item) != PathRefusal::None) return "";
  return platform::fitsPathLimit(path) ? relative : "";
}

std::string Journal::relativeSaved(const std::string& path) const {
  if (!isSameOrBelow(path, savedFolder_)) return "";
  // Only the last name is taken and the path rebuilt from it, so an entry reads the same before
  // and after handOver moves the folder.
  const std::string relative = savedBytesPath(path.substr(path.find_last_of('\\') + 1));
  return checkJournalPath(relative, JournalPathRole::SavedBytes) == PathRefusal::None ? relative
                                                                                      : "";
}

uint64_t Journal::record(JournalOp op, const std::string& from, const std::string& to) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!usable_) return 0;
  JournalEntry entry{next_, op, relativeItem(from), ""};
  if (hasTwoPaths(op))
    entry.to =
        op == JournalOp::Delete || op == JournalOp::Rewrite ? relativeSaved(to) : relativeItem(to);
  if (entry.from.empty() || (hasTwoPaths(op) && entry.to.empty())) return 0;
  if (!append(journalLine(run_, entry))) return 0;
  // The number is used up only once its line is on disk: with next_ at 5, a failed append returns
  // 0 and the next success still gets 5.
  return next_++;
}

// Marks an entry as no longer to be undone. keepReplacement deletes the saved bytes only after
// this succeeds, since until then an undo would need them.
bool Journal::settle(uint64_t number) {
  std::lock_guard<std::mutex> lock(mutex_);
  return usable_ && append(journalUndoneLine(run_, number));
}

bool Journal::end() {
  std::lock_guard<std::mutex> lock(mutex_);
  return usable_ && append(journalEndLine(run_));
}

bool Journal::handedOver() {
  std::lock_guard<std::mutex> lock(mutex_);
  return file_ == handedJournalFile(root_);
}

std::string Journal::savedName() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!platform::createFolders(savedFolder_)) return "";
  for (;;) {
    const std::string name = savedFolder_ + "\\" + std::to_string(++saved_);
    // Names left by an earlier process are passed over: with 1 and 2 on disk and the counter at 0,
    // the result is 3.
    if (!platform::pathExists(name)) return name;
  }
}

bool Journal::handOver() {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string file = handedJournalFile(root_), saved = handedSavedFolder(root_);
  if (file_ == file) return true;
  // The folder is made here, new: one that is there already is not this run's to fill.
  if (platform::resolveInsideRoot(root_, kHandedJournalFolderName).kind !=
          platform::EntryKind::Missing ||
      !platform::createFolders(handedDir_))
    return false;
  // The saved bytes move first and file_ changes last, so handedOver stays false when either move
  // fails.
  if (platform::pathExists(savedFolder_) && !platform::moveFilePlain(savedFolder_, saved))
    return false;
  savedFolder_ = saved;
  if (platform::pathExists(file_) && !platform::moveFilePlain(file_, file)) return false;
  file_ = file;
  return true;
}

bool startJournal(const std::string& workRoot) {
  // Cleared before the old journal is destroyed, so that nobody fetches a dangling pointer.
  gRunning = nullptr;
  gJournal = std::make_unique<Journal>(workRoot);
  // Published even when unusable: record then returns 0 and changes are refused, where a null
  // pointer would let them through unjournaled.
  gRunning = gJournal.get();
  return gJournal->usable();
}

// Writes no end line, so the journal on disk can still be undone.
void stopJournal() { gRunning = nullptr; }

bool handOverJournal() {
  Journal* journal = gRunning;
  return journal == nullptr || journal->handOver();
}

void endHandedJournal(const std::string& workRoot) {
  Journal* journal = gRunning;
  // The end line must be written before anything is deleted; a kill during the cleanup then leaves
  // a journal marked as ended.
  const bool ended = journal != nullptr && journal->handedOver() && journal->end();
  stopJournal();
  if (!ended) return;  // a journal that does not say so is still there to undo
  const std::string savedRel = std::string(kHandedJournalFolderName) + "\\" + kSavedFolderName;
  const platform::RootedPath saved = platform::resolveInsideRoot(workRoot, savedRel);
  // Only a real folder inside the root is removed as a tree.
  if (saved.inside() && saved.kind == platform::EntryKind::Folder)
    platform::removeFolderTree(handedSavedFolder(workRoot));
  platform::deleteFile(handedJournalFile(workRoot));
  // Goes only when empty, so anything left behind keeps the folder.
  platform::removeEmptyFolder(handedJournalDir(workRoot));
}

Journal* runningJournal() { return gRunning; }

}  // namespace keldan
