// What the close tells about a restore that did not put everything back: the message box (in the
// program's language), the one line a front end ends the run with, and the notes for the record.
// Pure texts from a RestoreResult; nothing here touches the disk or the window.
#pragma once
#include <string>
#include <vector>

#include "app/restore.h"

namespace keldan {

// The message that lists what was kept and where (paths relative to the workspace root), or ""
// when the workspace was put back.
std::string keptItemsMessage(const std::string& workRoot, const RestoreResult& result);

// One line in English for the end of the run: "" when the workspace was put back; otherwise what
// was kept and where, for example "QIMPETEMP\KELDAN.JNL left as it is (a journal written for
// Z:\pe\ws\ on another machine); 2 items could not go back (QIMPETEMP\MYCD\A.BIN, ...)".
std::string restoreSummary(const std::string& workRoot, const RestoreResult& result);

// The start-up question about a journal this program did not write for this folder (default No),
// and the note for a run that answered it beforehand.
struct ForeignJournalQuestion {
  std::string caption;
  std::string text;
  std::string noteWhenAnswered;
};
ForeignJournalQuestion foreignJournalQuestion(const std::string& workRoot,
                                              const JournalPlace& place);

// Lines for the record: each journal undone although written for another folder (a moved
// workspace, or one the user confirmed), each entry refused with its reason.
std::vector<std::string> restoreNotes(const std::string& workRoot, const RestoreResult& result);

}  // namespace keldan
