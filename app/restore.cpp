// The close-time restore: moves back what the build steps parked in the scratch folder, in the
// fixed order of the table of parked items, and removes the scratch folder unless a backup there
// is still the only copy of a workspace file. It reports nothing itself; the caller (the main
// window) tells the user about a kept folder.
#include "app/restore.h"

#include "platform/files.h"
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

// One CD boot file of the multi-core step: its "one" backup goes home once the multi-core copy in
// its place (if the step got that far) is back in 03PEMUC. A multi-core copy that cannot go back
// keeps the backup where it is, so that neither file is lost.
void undoMultiCoreBootFile(const std::string& w, const ParkedItem& backup) {
  const std::string parked = scratchPath(w, backup.parkedName);
  const std::string live = w + backup.livePath;
  if (!fileExists(parked)) return;
  const std::string name = live.substr(live.find_last_of('\\') + 1);
  if (fileExists(live) && !fileExists(w + "03PEMUC\\" + name)) shellMove(live, w + "03PEMUC");
  if (!fileExists(live)) shellMove(parked, live);
}

// Stage 1: the multi-core undo of the 2003 PE.
void undoMultiCore(const std::string& w) {
  if (!folderExists(w + "03PEMUC") || !fileExists(parkedPath(w, ParkedItemId::TxtsetupSif))) return;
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
    if (folderExists(scratchPath(w, item.parkedName)))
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
    if (nt6Tree && !fileExists(parked)) continue;
    restored[i] = shellMove(parked, sys);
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
  if (!fileExists(parked)) return;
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

RestoreResult restoreAndClean(const std::string& w, const ProcessRunner& runner,
                              const PutBackPlan& plan) {
  stopJournal();
  RestoreResult result;
  // A stopped tool's unfinished output goes first: the undo puts an earlier image in its place.
  removeUnfinishedToolOutputs(w);
  result.keptBoth = undoJournal(w);
  restoreParked(w, plan);
  result.kept = strandedBackups(w);
  if (!result.kept.empty()) return result;
  for (const KeptItem& item : result.keptBoth)
    if (isSameOrBelow(item.where, scratchDir(w))) return result;
  runner.startWithoutWaiting("cmd /c RD /S /Q \"" + scratchDir(w) + "\"", 0);
  result.scratchRemoved = true;
  return result;
}

namespace {

// A path below WorkRoot as the user finds it from the program's folder.
std::string relativeToRoot(const std::string& w, const std::string& path) {
  const std::string root = foldJournalPath(w) + "\\";
  return path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
}

}  // namespace

std::string keptItemsMessage(const std::string& w, const RestoreResult& result) {
  if (!result.anythingKept()) return "";
  std::string list;
  for (const std::string& name : result.kept)
    list += "\r      " + std::string(kScratchFolderName) + "\\" + name;
  for (const KeptItem& item : result.keptBoth)
    list += "\r      " + relativeToRoot(w, item.where) + "（原位置" + relativeToRoot(w, item.from) +
            "已被占用）";
  if (result.scratchRemoved) return "以下文件未能还原，请手动处理：\r" + list;
  return "以下文件未能还原，已保留临时文件夹" + std::string(kScratchFolderName) +
         "，请手动处理：\r" + list;
}

}  // namespace keldan
