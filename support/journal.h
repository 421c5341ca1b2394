// The restore journal of the running build: every change the build makes to the workspace (park,
// move, copy, delete, rewrite, new folder) is appended to a file in the scratch folder and flushed
// to the disk before the change is made, so that whatever later puts the workspace back (the close,
// or the scratch reset of the next build after a kill) can undo exactly what took effect.
//
// The journal lives in the scratch folder, as the parked entries do: the reset of a build undoes
// and removes an old scratch folder before it makes a new one and starts a new journal there; the
// close stops the journal, undoes it and only then removes the folder. A kill at any moment leaves
// the journal where the next start finds it.
//
// The UD sibling program removes the scratch folder while the build still has its work trees out
// of place, and the UD follow-up puts them back only after that. So before the sibling runs, the
// journal and its saved bytes move beside the scratch folder (handOverJournal), journal the
// follow-up there, and go when the follow-up is done (endHandedJournal). A kill in between leaves
// them where the next start finds them too (support/journal_undo.h undoes both places).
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
  explicit Journal(const std::string& workRoot);

  // True for a path of the workspace that is not in the scratch folder: a change there is
  // journaled.
  bool covers(const std::string& path) const;
  // Appends an entry (numbered here) and flushes it to the disk; its number, or 0 when it could
  // not be written, and then the change must not be made.
  uint64_t record(JournalOp op, const std::string& from, const std::string& to = "");
  // Marks entry `number` as needing no undo any more: what it set aside is replaced for good.
  bool settle(uint64_t number);
  // A fresh full name in the folder of saved bytes (made here); "" when it cannot be made.
  std::string savedName();
  // Moves the saved bytes, then the journal file, beside the scratch folder (handedJournalDir);
  // the entries go on there. False when they could not move (the journal then stays as it was).
  bool handOver();

 private:
  std::string root_;
  std::string scratch_;
  std::string handedDir_;
  std::string file_;
  std::string savedFolder_;
  uint64_t next_ = 1;
  uint64_t saved_ = 0;
  std::mutex mutex_;
};

// Starts the journal of a build in the (new, empty) scratch folder; the file helpers journal from
// here on.
void startJournal(const std::string& workRoot);
// Stops journaling (the file stays for the undo).
void stopJournal();
// Journal::handOver of the running journal; true when there is none.
bool handOverJournal();
// The end of a build whose journal was handed over and whose changes now stand: journaling stops
// and the handed-over journal goes (its file first, so that a kill leaves no half of it to undo).
void endHandedJournal(const std::string& workRoot);
// The running journal, or nullptr.
Journal* runningJournal();

}  // namespace keldan
