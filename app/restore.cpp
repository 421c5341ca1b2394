// The close-time restore: moves back what the build steps parked in QIMPETEMP, in a fixed order,
// and removes the scratch folder unless a backup there is still the only copy of a workspace file.
// It reports nothing itself; the caller (the main window) tells the user about a kept folder.
#include "app/restore.h"

#include <algorithm>

#include "platform/files.h"
#include "support/fileops.h"
#include "support/process_runner.h"

namespace keldan {

namespace {

using platform::fileExists;
using platform::folderExists;

// One CD boot file of the multi-core step: its "one" backup goes home once the multi-core copy in
// its place (if the step got that far) is back in 03PEMUC. A multi-core copy that cannot go back
// keeps the backup where it is, so that neither file is lost.
void undoMultiCoreBootFile(const std::string& w, const std::string& name) {
  const std::string backup = w + "QIMPETEMP\\" + name + "one";
  const std::string live = w + "mycd\\axpe\\" + name + ".BIN";
  if (!fileExists(backup)) return;
  if (fileExists(live) && !fileExists(w + "03PEMUC\\" + name + ".BIN"))
    shellMove(live, w + "03PEMUC");
  if (!fileExists(live)) shellMove(backup, live);
}

// Step 1: the multi-core undo of the 2003 PE.
void undoMultiCore(const std::string& w) {
  if (!folderExists(w + "03PEMUC") || !fileExists(w + "QIMPETEMP\\TXTSETUPone")) return;
  // The two boot files are put back each on its own: a step that stopped before moving the
  // multi-core copies in (a TXTSETUP.SIF it refused) leaves nothing to take out first.
  if (shellMove(w + "QIMPETEMP\\TXTSETUPone", w + "03PECORE\\wxpe\\TXTSETUP.SIF")) {
    undoMultiCoreBootFile(w, "PXE_WIM");
    undoMultiCoreBootFile(w, "SETUPLDR");
  }
  static const char* const kMultiCoreFiles[] = {"HALAPIC.DLL", "HALMACPI.DLL", "HALMPS.DLL",
                                                "NTKRNLMP.EXE", "drivers\\PROCESSR.SYS"};
  for (const char* name : kMultiCoreFiles)
    shellMove(w + "03PECORE\\wxpe\\SYSTEM32\\" + name, w + "03PEMUC");
}

// Step 2: the parked trees merge back into the live ones.
void restoreParkedTrees(const std::string& w) {
  for (const char* tree : {"MYCD", "03PECORE", "NT6XCORE"})
    if (folderExists(w + "QIMPETEMP\\" + tree)) shellMove(w + "QIMPETEMP\\" + tree, w);
}

// The all-built-in NT6 packaging moved MYCD\\AXPE\\NT6X and parts of PE_NVS into NT6XCORE\\AXPE.
// At the close they go home, as the UD follow-up takes them home, so that a run closed before the
// NT6 capture (a "No" at an over-trim question) leaves neither the programs nor an empty folder
// in the NT6 tree.
void undoNt6AllBuiltIn(const std::string& w) {
  for (const char* name : {"NT6XCORE\\AXPE\\PE_NVS", "NT6XCORE\\AXPE\\NT6X"})
    if (folderExists(w + name)) shellMove(w + name, w + "MYCD\\AXPE");
  platform::removeEmptyFolder(w + "NT6XCORE\\AXPE");
}

// The start-up scripts parked while their generated forms were captured replace those forms.
struct ParkedScript {
  const char* parked;  // in QIMPETEMP
  const char* home;    // relative to WorkRoot
};
const ParkedScript kParkedScripts[] = {
    {"N_TV03pe.INI", "03PECORE\\WXPE\\SYSTEM32\\PECMD.INI"},
    {"NTV03pe.INI", "03PECORE\\SYSTEM32\\PECMD.INI"},
    {"PECMD.INI", "NT6XCORE\\WINDOWS\\SYSTEM32\\PECMD.INI"},
};

void restoreParkedScripts(const std::string& w) {
  for (const ParkedScript& s : kParkedScripts) {
    const std::string parked = w + "QIMPETEMP\\" + s.parked;
    if (!fileExists(parked)) continue;
    platform::deleteFile(w + s.home);
    shellMove(parked, w + s.home);
  }
}

// Step 4: the hidden-U+ copies of the NT6 boot-partition driver leave the 2003 PE. Only files
// the copy step made go; a driver the 2003 PE had before the run is its own and stays.
void removeHiddenUplusCopies(const std::string& w, const std::vector<std::string>& copies) {
  setAttrIfExists(w + "MYCD\\BOOTMGR", platform::kAttrNormal);
  for (const char* name :
       {"03PECORE\\SYSTEM32\\BOOTPART.SYS", "03PECORE\\SYSTEM32\\BOOTPART.EXE",
        "03PECORE\\WXPE\\SYSTEM32\\BOOTPART.SYS", "03PECORE\\WXPE\\SYSTEM32\\BOOTPART.EXE"}) {
    const std::string path = w + name;
    const bool madeByRun = std::find(copies.begin(), copies.end(), path) != copies.end();
    if (madeByRun && fileExists(path)) platform::deleteFile(path);
  }
}

}  // namespace

void restoreBootPartDriver(const std::string& w, bool nt6Tree) {
  const std::string sys = w + "03PECORE\\WXPE\\SYSTEM32";
  bool restored[2] = {false, false};
  const char* const names[2] = {"BOOTPART.EXE", "BOOTPART.SYS"};
  for (int i = 0; i < 2; ++i) {
    const std::string parked = w + "QIMPETEMP\\" + names[i];
    if (nt6Tree && !fileExists(parked)) continue;
    restored[i] = shellMove(parked, sys);
  }
  if (!folderExists(w + "03PECORE\\SYSTEM32")) return;
  for (int i = 0; i < 2; ++i) {
    if (nt6Tree && !restored[i]) continue;
    platform::copyFileNoOverwrite(sys + "\\" + names[i], w + "03PECORE\\SYSTEM32\\" + names[i]);
  }
}

void restoreParked(const std::string& w, bool uplusHidden,
                   const std::vector<std::string>& bootPartCopies, bool nt6AllBuiltIn) {
  undoMultiCore(w);
  restoreParkedTrees(w);
  if (nt6AllBuiltIn) undoNt6AllBuiltIn(w);
  restoreParkedScripts(w);
  shellMove(w + "MYCD\\BOOTMGR", w + "MYCD\\AXPE");
  if (uplusHidden && folderExists(w + "NT6XCORE\\WINDOWS"))
    removeHiddenUplusCopies(w, bootPartCopies);
  if (!uplusHidden) restoreBootPartDriver(w, folderExists(w + "NT6XCORE"));
}

std::vector<std::string> strandedBackups(const std::string& w) {
  static const char* const kBackups[] = {
      "TXTSETUPone", "PXE_WIMone", "SETUPLDRone", "BOOTPART.EXE", "BOOTPART.SYS", "N_TV03pe.INI",
      "NTV03pe.INI", "PECMD.INI",  "MYCD",        "03PECORE",     "NT6XCORE"};
  std::vector<std::string> kept;
  for (const char* name : kBackups)
    if (platform::pathExists(w + "QIMPETEMP\\" + name)) kept.push_back(name);
  return kept;
}

RestoreResult restoreAndClean(const std::string& w, bool uplusHidden, const ProcessRunner& runner,
                              const std::vector<std::string>& bootPartCopies, bool nt6AllBuiltIn) {
  restoreParked(w, uplusHidden, bootPartCopies, nt6AllBuiltIn);
  RestoreResult result{false, strandedBackups(w)};
  if (!result.kept.empty()) return result;
  runner.startWithoutWaiting("cmd /c RD /S /Q \"" + w + "QIMPETEMP\"", 0);
  result.scratchRemoved = true;
  return result;
}

}  // namespace keldan
