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

struct RestoreResult {
  bool scratchRemoved = false;    // the removal was started
  std::vector<std::string> kept;  // stranded backups that kept the folder
  // Items the undo of the journal could not put back because their old place is taken: both stay.
  std::vector<KeptItem> keptBoth;
  bool anythingKept() const { return !kept.empty() || !keptBoth.empty(); }
};

// The journal of the build stops and its undo runs (support/journal_undo.h), then restoreParked,
// which then finds nothing left to do; then the removal of the scratch folder unless something
// there is still the only copy of a workspace file (then the folder stays and the result says
// which).
RestoreResult restoreAndClean(const std::string& workRoot, const ProcessRunner& runner,
                              const PutBackPlan& plan = {});

// The message that lists what could not be put back; "" when nothing was kept.
std::string keptItemsMessage(const std::string& workRoot, const RestoreResult& result);

}  // namespace keldan
