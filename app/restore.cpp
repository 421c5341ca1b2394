// The close-time restore: undoes the journals, moves back what the build steps parked in the
// scratch folder, in the fixed order of the table of parked items, and removes the scratch folder
// unless something there is still the only copy of a workspace file or is not ours to remove. It
// reports nothing itself; the caller (the main window) tells the user what was kept
// (app/restore_report.h).
#include "app/restore.h"

#include "platform/files.h"
#include "platform/inside_root.h"
#include "support/fileops.h"
#include "support/journal.h"
#include "support/journal_text.h"
#include "support/parked_items.h"
#include "support/process_runner.h"
#include "support/unfinished_outputs.h"
#include "support/workspace_paths.h"

namespace keldan {

namespace {

using platform::fileExists;
using platform::folderExists;

// A parked item that is there as a plain file or folder of the scratch folder: one that is a link,
// or lies beyond one, is never read from or moved (it could lead anywhere).
bool parkedHere(const std::string& w, const ParkedItem& item, platform::EntryKind kind) {
  const platform::RootedPath p =
      platform::resolveInsideRoot(w, std::string(kScratchFolderName) + "\\" + item.parkedName);
  return p.inside() && p.kind == kind;
}

bool parkedFileHere(const std::string& w, ParkedItemId id) {
  return parkedHere(w, parkedItem(id), platform::EntryKind::File);
}

// One CD boot file of the multi-core step: its "one" backup goes home once the multi-core copy in
// its place (if the step got that far) is back in 03PEMUC. A multi-core copy that cannot go back
// keeps the backup where it is, so that neither file is lost.
void undoMultiCoreBootFile(const std::string& w, const ParkedItem& backup) {
  const std::string parked = scratchPath(w, backup.parkedName);
  const std::string live = w + backup.livePath;
  if (!parkedHere(w, backup, platform::EntryKind::File)) return;
  const std::string name = live.substr(live.find_last_of('\\') + 1);
  if (fileExists(live) && !fileExists(w + "03PEMUC\\" + name)) shellMove(live, w + "03PEMUC");
  if (!fileExists(live)) shellMove(parked, live);
}

// Stage 1: the multi-core undo of the 2003 PE.
void undoMultiCore(const std::string& w) {
  if (!folderExists(w + "03PEMUC") || !parkedFileHere(w, ParkedItemId::TxtsetupSif)) return;
  // The two boot files are put back each on its own: a step that stopped before moving the
  // multi-core copies in (a TXTSETUP.SIF it refused) leaves nothing to take out first.
  if (shellMove(parkedPath(w, ParkedItemId::TxtsetupSif), livePath(w, ParkedItemId::TxtsetupSif))) {
    for (const ParkedItem& item : kParkedItems)
      if (item.putBack == PutBack::MultiCoreUndo && item.id != ParkedItemId::TxtsetupSif)
        undoMultiCoreBootFile(w, item);
  }
  for (const MultiCoreFile& file : kMultiCoreFiles)
    if (!file.replacesParked) shellMove(w + file.installFolder + "\\" + file.name, w + "03PEMUC");
}

// Stage 2: the parked trees merge back into the live ones.
void restoreParkedTrees(const std::string& w) {
  for (const ParkedItem& item : kParkedItems) {
    if (item.putBack != PutBack::MergeTree) continue;
    if (parkedHere(w, item, platform::EntryKind::Folder))
      shellMove(scratchPath(w, item.parkedName), w);
  }
}

// Stage 2b: the all-built-in NT6 packaging moved MYCD\AXPE\NT6X and parts of PE_NVS into
// NT6XCORE\AXPE. At the close they go home, as the UD follow-up takes them home, so that a run
// closed before the NT6 capture (a "No" at an over-trim question) leaves neither the programs nor
// an empty folder in the NT6 tree.
void undoNt6AllBuiltIn(const std::string& w) {
  for (const char* name : {"NT6XCORE\\AXPE\\PE_NVS", "NT6XCORE\\AXPE\\NT6X"})
    if (folderExists(w + name)) shellMove(w + name, w + "MYCD\\AXPE");
  platform::removeEmptyFolder(w + "NT6XCORE\\AXPE");
}

// Stage 3: the start-up scripts parked while their generated forms were captured replace those
// forms.
void restoreParkedScripts(const std::string& w) {
  for (const ParkedItem& item : kParkedItems)
    if (item.putBack == PutBack::ReplaceLive) putBackParkedFile(w, item.id);
}

void removeBootPartCopies(const std::vector<std::string>& copies) {
  for (const std::string& path : copies)
    if (fileExists(path)) discardFile(path);
}

void restoreBootPartDriver(const std::string& w, bool nt6Tree) {
  const std::string sys = w + "03PECORE\\WXPE\\SYSTEM32";
  const ParkedItemId ids[2] = {ParkedItemId::BootPartExe, ParkedItemId::BootPartSys};
  bool restored[2] = {false, false};
  for (int i = 0; i < 2; ++i) {
    const std::string parked = parkedPath(w, ids[i]);
    const bool here = parkedFileHere(w, ids[i]);
    if (nt6Tree && !here) continue;
    restored[i] = here && shellMove(parked, sys);
  }
  if (!folderExists(w + "03PECORE\\SYSTEM32")) return;
  for (int i = 0; i < 2; ++i) {
    if (nt6Tree && !restored[i]) continue;
    const std::string name = parkedItem(ids[i]).parkedName;
    copyNoOverwrite(sys + "\\" + name, w + "03PECORE\\SYSTEM32\\" + name);
  }
}

}  // namespace

void putBackParkedFile(const std::string& w, ParkedItemId id) {
  const std::string parked = parkedPath(w, id);
  if (!parkedFileHere(w, id)) return;
  discardFile(livePath(w, id));
  shellMove(parked, livePath(w, id));
}

void putBackBootPartDriver(const std::string& w, bool uplusHidden,
                           const std::vector<std::string>& bootPartCopies, bool nt6Tree) {
  if (!uplusHidden)
    restoreBootPartDriver(w, nt6Tree);
  else if (folderExists(w + "NT6XCORE\\WINDOWS"))
    removeBootPartCopies(bootPartCopies);
}

PutBackPlan putBackPlanOf(const RunChoices& choices,
                          const std::vector<std::string>& bootPartCopies) {
  return {choices.UPlusHidden, bootPartCopies, choices.ModeNt6x == Nt6Packaging::AllBuiltIn};
}

void restoreParked(const std::string& w, const PutBackPlan& plan) {
  undoMultiCore(w);
  removeUnfinishedToolOutputs(w);
  restoreParkedTrees(w);
  if (plan.nt6AllBuiltIn) undoNt6AllBuiltIn(w);
  restoreParkedScripts(w);
  shellMove(w + kCdRootBootmgr.asidePath, w + "MYCD\\AXPE");
  if (plan.uplusHidden && folderExists(w + "NT6XCORE\\WINDOWS"))
    setAttrIfExists(w + kCdRootBootmgr.asidePath, platform::kAttrNormal);
  putBackBootPartDriver(w, plan.uplusHidden, plan.bootPartCopies, folderExists(w + "NT6XCORE"));
}

std::vector<std::string> strandedBackups(const std::string& w) {
  std::vector<std::string> kept;
  for (const ParkedItem& item : kParkedItems)
    if (platform::pathExists(scratchPath(w, item.parkedName))) kept.push_back(item.parkedName);
  return kept;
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
  runner.startWithoutWaiting("cmd /c RD /S /Q \"" + scratchDir(w) + "\"", 0);
  result.scratchRemoved = true;
  return result;
}

}  // namespace keldan
