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

class Journal {
 public:
  explicit Journal(const std::string& workRoot);

  // True for a path of the workspace that is not in the scratch folder: a change there is
  // journaled.
  bool covers(const std::string& path) const;
  // Appends an entry (numbered here) and flushes it to the disk; false when it could not be
  // written, and then the change must not be made.
  bool record(JournalOp op, const std::string& from, const std::string& to = "");
  // A fresh full name in journalSavedFolder (the folder is made here); "" when it cannot be made.
  std::string savedName();

 private:
  std::string root_;
  std::string scratch_;
  std::string file_;
  uint64_t next_ = 1;
  uint64_t saved_ = 0;
  std::mutex mutex_;
};

// Starts the journal of a build in the (new, empty) scratch folder; the file helpers journal from
// here on.
void startJournal(const std::string& workRoot);
// Stops journaling (the file stays for the undo).
void stopJournal();
// The running journal, or nullptr.
Journal* runningJournal();

}  // namespace keldan
