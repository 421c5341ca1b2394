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
  // The all-built-in NT6 packaging: what it moved into NT6XCORE\AXPE goes back into MYCD\AXPE
  // (and an emptied NT6XCORE\AXPE goes).
  bool nt6AllBuiltIn = false;
};

// The plan of a run from its choices and the driver copies its hidden-U+ preparation made.
PutBackPlan putBackPlanOf(const RunChoices& choices,
                          const std::vector<std::string>& bootPartCopies);

// The restore without the removal of the scratch folder: the stages of the table of parked items
// (support/parked_items.h) in their order: the multi-core undo, the unfinished outputs of our
// tools (removed), the parked trees, the NT6
// all-built-in packaging (nt6AllBuiltIn), the parked start-up scripts, BOOTMGR back into
// MYCD\AXPE, then the boot-partition driver (the hidden-U+ copies removed, or the parked driver
// put back). Every stage tolerates missing files. Also used
// by the scratch-folder reset at the start of a build, before the old folder is removed.
void restoreParked(const std::string& workRoot, const PutBackPlan& plan = {});

// A file parked with PutBack::ReplaceLive replaces its live (generated) form; nothing happens when
// it is not parked.
void putBackParkedFile(const std::string& workRoot, ParkedItemId id);

// The boot-partition driver of the 2003 PE, after its capture and at the close. With hidden U+
// (uplusHidden) and NT6XCORE\WINDOWS present, the driver copies the preparation made (full paths)
// are deleted where still there; a driver the 2003 PE had before the run is its own and stays.
// Without hidden U+, the driver files parked before the capture go back into
// 03PECORE\WXPE\SYSTEM32 and are copied into 03PECORE\SYSTEM32 (never over a file there); with
// an NT6 tree (nt6Tree) only files that were really parked go back, each with its SYSTEM32 copy, so
// that an untouched workspace stays unchanged.
void putBackBootPartDriver(const std::string& workRoot, bool uplusHidden,
                           const std::vector<std::string>& bootPartCopies, bool nt6Tree);

// Names (relative to the scratch folder) of entries that are still the only copy of a workspace
// file after restoreParked; empty when the scratch folder may go.
std::vector<std::string> strandedBackups(const std::string& workRoot);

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
// (support/journal_undo.h, with the journals the user confirmed), then restoreParked, which then
// finds nothing left to do. The scratch folder, and the fixed restore that reads it, are left as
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
