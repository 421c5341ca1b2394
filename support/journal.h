// The restore journal of the running build: every change the build makes to the workspace (park,
// move, copy, delete, rewrite, new folder) is appended to a file in the scratch folder and flushed
// to the disk before the change is made, so that whatever later puts the workspace back (the close,
// or the scratch reset of the next build after a kill) can undo exactly what took effect.
//
// The journal names paths relative to the workspace root, so that a moved or copied workspace is
// undone in its own place, and only paths the rules of support/journal_paths.h allow: a change
// whose paths the journal cannot take is not made. Its first line binds it to the root folder, the
// machine and the run (support/journal_text.h, support/journal_owner.h).
//
// The journal lives in the scratch folder, as the parked entries do: the reset of a build undoes
// and removes an old scratch folder before it makes a new one and starts a new journal there; the
// close stops the journal, undoes it and only then removes the folder. A kill at any moment leaves
// the journal where the next start finds it.
//
// The UD sibling program removes the scratch folder while the build still has its work trees out
// of place, and the UD follow-up puts them back only after that. So before the sibling runs, the
// journal and its saved bytes move into a new folder beside the scratch folder (handOverJournal),
// journal the follow-up there, and go when the follow-up is done (endHandedJournal). A kill in
// between leaves them where the next start finds them too (support/journal_undo.h undoes both
// places). Entries keep naming saved bytes in the scratch folder's form; the undo finds them in
// the journal's own folder.
//
// There is one running journal per process (the file helpers of support/fileops.h reach it without
// being handed it, as every step calls them). Here: the file, its numbering and the running one;
// the text: journal_text.h; the undo: journal_undo.h.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>

#include "support/journal_text.h"

namespace keldan {

// {T} + "KELDAN.JNL": the journal file.
std::string journalFile(const std::string& workRoot);
// {T} + "KELDAN.SAV": where the earlier bytes of a deleted or rewritten file are kept.
std::string journalSavedFolder(const std::string& workRoot);
// The same two beside the scratch folder, once the journal was handed over.
std::string handedJournalFile(const std::string& workRoot);
std::string handedSavedFolder(const std::string& workRoot);

class Journal {
 public:
  // Goes on with the journal of this root in the scratch folder when there is one of this folder
  // that has not ended; starts a new one (a new run identity) where there is none, or only one cut
  // short before its first line was whole. Any other file there is not ours to write to: the
  // journal is then not usable.
  explicit Journal(const std::string& workRoot);

  // It has a file of its own to append to; a journal that is not usable refuses every entry.
  bool usable() const { return usable_; }
  const std::string& run() const { return run_; }

  // True for a path of the workspace that is not in the scratch folder: a change there is
  // journaled.
  bool covers(const std::string& path) const;
  // Appends an entry (numbered here) and flushes it to the disk; its number, or 0 when it could
  // not be written (a path the journal may not name, a full journal, a disk error), and then the
  // change must not be made. The second path of a delete or rewrite is a name of savedName().
  uint64_t record(JournalOp op, const std::string& from, const std::string& to = "");
  // Marks entry `number` as needing no undo any more: what it set aside is replaced for good.
  bool settle(uint64_t number);
  // The run's changes stand: nothing of this journal is undone any more.
  bool end();
  // The journal was handed over beside the scratch folder.
  bool handedOver();
  // A fresh full name in the folder of saved bytes (made here); "" when it cannot be made.
  std::string savedName();
  // Moves the saved bytes, then the journal file, into a new folder beside the scratch folder
  // (handedJournalDir); the entries go on there. False when they could not move (the journal then
  // stays as it was), or when a folder or file of that name is there already.
  bool handOver();

 private:
  bool append(const std::string& line);
  std::string relativeItem(const std::string& path) const;
  std::string relativeSaved(const std::string& path) const;

  std::string root_;
  std::string scratch_;
  std::string handedDir_;
  std::string file_;
  std::string savedFolder_;
  std::string run_;
  uint64_t next_ = 1;
  uint64_t saved_ = 0;
  uint64_t bytes_ = 0;
  bool usable_ = false;
  std::mutex mutex_;
};

// Starts the journal of a build in the (new, empty) scratch folder; the file helpers journal from
// here on. False when the journal is not usable (no change can then be made).
bool startJournal(const std::string& workRoot);
// Stops journaling (the file stays for the undo).
void stopJournal();
// Journal::handOver of the running journal; true when there is none.
bool handOverJournal();
// The end of a build whose journal was handed over and whose changes now stand: the journal says
// so, journaling stops, and the handed-over journal's saved bytes, file and folder go (a folder
// that still holds something else stays).
void endHandedJournal(const std::string& workRoot);
// The running journal, or nullptr.
Journal* runningJournal();

}  // namespace keldan
