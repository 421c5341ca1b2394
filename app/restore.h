// The close-time restore: puts back what the build steps set aside and removes the scratch folder.
#pragma once
#include <string>
#include <vector>

#include "app/build_state.h"
#include "support/journal_undo.h"
#include "support/parked_items.h"

namespace keldan {

class ProcessRunner;

// What the run changed that the restore must know to put the workspace back; the default is a run
// that changed none of it (the scratch-folder reset of a later run knows nothing of an earlier
// one).
struct PutBackPlan {
  bool uplusHidden = false;  // hidden U+: the BOOTMGR aside and the boot-partition driver copies
  // The driver copies the hidden-U+ preparation made (full paths); only those are removed.
  std::vector<std::string> bootPartCopies;
  // The NT6 packaging (ModeNt6x); all built in: what it moved into NT6XCORE\AXPE goes back into
  // MYCD\AXPE (and an emptied NT6XCORE\AXPE goes).
  Nt6Packaging modeNt6x = Nt6Packaging::Undecided;
};

// The plan of a run from its choices and the driver copies its hidden-U+ preparation made.
PutBackPlan putBackPlanOf(const RunChoices& choices,
                          const std::vector<std::string>& bootPartCopies);

// The restore without the removal of the scratch folder, in its fixed order: the multi-core undo
// of the 2003 PE, the unfinished outputs of our tools (removed), the parked trees of the table of
// parked items (support/parked_items.h), the all-built-in NT6 packaging (modeNt6x), the
// parked start-up scripts, BOOTMGR back into MYCD\AXPE, then the boot-partition driver of the 2003
// PE (the hidden-U+ copies removed, or the parked driver put back). The PE cores' put-backs are
// the ones they handed in (support/core_put_backs.h). Every stage tolerates missing files. Used by
// putBackWorkspace for a scratch folder the journal has not put back (an earlier run's without a
// journal), and before the UD hand-off, whose sibling program removes the scratch folder.
void restoreParked(const std::string& workRoot, const PutBackPlan& plan = {});

// What the restore did not put back, and where it is.
struct RestoreResult {
  bool scratchMayGo = false;    // nothing in the scratch folder is kept: it may be removed
  bool scratchRemoved = false;  // the removal was started
  // The undo of the journals: items that could not go back (both stay), entries it did not act
  // on, saved bytes no entry claims, and the journals (or folders named like ours) it left as
  // they are.
  UndoOutcome undo;
  std::vector<std::string> kept;         // stranded backups that kept the folder (scratch names)
  std::vector<std::string> intoScratch;  // items the undo put into the scratch folder, still there
  bool anythingKept() const { return !kept.empty() || !intoScratch.empty() || !undo.clean(); }
};

// The restore without the removal of the scratch folder: the journals stop and their undo runs
// (support/journal_undo.h, with the journals the user confirmed), then restoreParked, which finds
// work only in a scratch folder without a journal. The scratch folder, and the fixed restore that reads it, are left as
// they are when it is not a real folder, when its journal was not undone (another folder's or
// machine's, or unreadable) or left something in it; it may go (scratchMayGo) unless something
// there is still the only copy of a workspace file (a scratch folder without a journal is the
// program's own all the same: the removal at every build and close is its rule). Also the
// scratch-folder reset's put-back of an earlier run.
RestoreResult putBackWorkspace(const std::string& workRoot, const PutBackPlan& plan = {},
                               const JournalTrust& trust = {});

// putBackWorkspace, then the removal of the scratch folder when it may go.
RestoreResult restoreAndClean(const std::string& workRoot, const ProcessRunner& runner,
                              const PutBackPlan& plan = {}, const JournalTrust& trust = {});

}  // namespace keldan
