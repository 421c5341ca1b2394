// The 2003 PE's put-backs: the multi-core undo and the boot-partition driver.
#include "core03/pe03_put_back.h"

#include "platform/files.h"
#include "support/core_put_backs.h"
#include "support/fileops.h"
#include "support/parked_items.h"
#include "support/parked_put_back.h"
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
  if (!parkedHere(w, backup, platform::EntryKind::File)) return;
  const std::string name = live.substr(live.find_last_of('\\') + 1);
  if (fileExists(live) && !fileExists(w + "03PEMUC\\" + name)) shellMove(live, w + "03PEMUC");
  if (!fileExists(live)) shellMove(parked, live);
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

void undo03peMultiCore(const std::string& w) {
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

void putBackBootPartDriver(const std::string& w, bool uplusHidden,
                           const std::vector<std::string>& bootPartCopies, bool nt6Tree) {
  if (!uplusHidden)
    restoreBootPartDriver(w, nt6Tree);
  else if (folderExists(w + "NT6XCORE\\WINDOWS"))
    removeBootPartCopies(bootPartCopies);
}

void register03pePutBacks() {
  CorePutBacks& putBacks = corePutBacks();
  putBacks.multiCore = undo03peMultiCore;
  putBacks.bootPartDriver = [](const std::string& w, bool uplusHidden,
                               const std::vector<std::string>& copies) {
    putBackBootPartDriver(w, uplusHidden, copies, folderExists(w + "NT6XCORE"));
  };
}

}  // namespace keldan
