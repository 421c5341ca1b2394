// The close-time restore: undoes the journals, moves back what the build steps parked in the
// scratch folder, in the fixed order of the table of parked items, and removes the scratch folder
// unless something there is still the only copy of a workspace file or is not ours to remove. It
// reports nothing itself; the caller (the main window) tells the user what was kept
// (app/restore_report.h).
#include "app/restore.h"

#include <functional>

#include "platform/files.h"
#include "platform/inside_root.h"
#include "support/core_put_backs.h"
#include "support/fileops.h"
#include "support/journal.h"
#include "support/journal_text.h"
#include "support/parked_items.h"
#include "support/parked_put_back.h"
#include "support/process_runner.h"
#include "support/unfinished_outputs.h"
#include "support/workspace_paths.h"

namespace keldan {

namespace {

using platform::folderExists;

// The put-back of a PE core, when the core handed one in (support/core_put_backs.h).
void corePutBack(const std::function<void(const std::string&)>& putBack, const std::string& w) {
  if (putBack) putBack(w);
}

// Stage 2: the parked trees merge back into the live ones.
void restoreParkedTrees(const std::string& w) {
  for (const ParkedItem& item : kParkedItems) {
    if (item.putBack != PutBack::MergeTree) continue;
    if (parkedHere(w, item, platform::EntryKind::Folder))
      shellMove(scratchPath(w, item.parkedName), w);
  }
}

// Stage 3: the start-up scripts parked while their generated forms were captured replace those
// forms.
void restoreParkedScripts(const std::string& w) {
  for (const ParkedItem& item : kParkedItems)
    if (item.putBack == PutBack::ReplaceLive) putBackParkedFile(w, item.id);
}

}  // namespace

PutBackPlan putBackPlanOf(const RunChoices& choices,
                          const std::vector<std::string>& bootPartCopies) {
  return {choices.UPlusHidden, bootPartCopies, choices.ModeNt6x};
}

void restoreParked(const std::string& w, const PutBackPlan& plan) {
  const CorePutBacks& cores = corePutBacks();
  corePutBack(cores.multiCore, w);
  removeUnfinishedToolOutputs(w);
  restoreParkedTrees(w);
  if (plan.modeNt6x == Nt6Packaging::AllBuiltIn) corePutBack(cores.nt6AllBuiltIn, w);
  restoreParkedScripts(w);
  shellMove(w + kCdRootBootmgr.asidePath, w + kAxpeFolder);
  if (plan.uplusHidden && folderExists(w + "NT6XCORE\\WINDOWS"))
    setAttrIfExists(w + kCdRootBootmgr.asidePath, platform::kAttrNormal);
  if (cores.bootPartDriver) cores.bootPartDriver(w, plan.uplusHidden, plan.bootPartCopies);
}

RestoreResult putBackWorkspace(const std::string& w, const PutBackPlan& plan,
                               const JournalTrust& trust) {
  stopJournal();
  RestoreResult result;
  // A stopped tool's unfinished output goes first: the undo puts an earlier image in its place.
  removeUnfinishedToolOutputs(w);
  result.undo = undoJournal(w, trust);
  if (!result.undo.scratchReady()) return result;  // the folder, and what it holds, stay as found
  restoreParked(w, plan);
  result.kept = strandedBackups(w);
  for (const std::string& path : result.undo.intoScratch)
    if (platform::pathExists(path)) result.intoScratch.push_back(path);
  result.scratchMayGo = result.kept.empty() && result.intoScratch.empty();
  return result;
}

RestoreResult restoreAndClean(const std::string& w, const ProcessRunner& runner,
                              const PutBackPlan& plan, const JournalTrust& trust) {
  RestoreResult result = putBackWorkspace(w, plan, trust);
  if (!result.scratchMayGo) return result;
  // Not journaled: the scratch folder, whose journal is undone and stopped by now.
  runner.startWithoutWaiting("cmd /c RD /S /Q \"" + scratchDir(w) + "\"", 0);
  result.scratchRemoved = true;
  return result;
}

}  // namespace keldan
