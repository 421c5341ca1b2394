// capture03pe: the 2003 PE capture in its fixed order, and its pure pieces.
#include "core03/pe03_capture.h"

#include "app/capture_worker.h"
#include "app/main_form.h"
#include "app/restore.h"
#include "core03/pe03_choice.h"
#include "core03/pe03_inject.h"
#include "platform/files.h"
#include "support/cacls_repair.h"
#include "support/fileops.h"
#include "support/parked_items.h"
#include "support/wait_loops.h"
#include "support/wim_image.h"
#include "support/workspace_paths.h"
#include "sysinfo/windows_version.h"

namespace keldan {

const char* const kCapture03Memo = "即将开始捕获03PECORE......";
const char* const kCapture03Label = "正在创建MYCD\\AXPE\\03PE.WIM...";
const char* const kCapture03Progress = "捕获03PECORE已用时 ";
const char* const kOldWimUndeletableText = "因无法删除MYCD\\AXPE\\03PE.WIM,程序不能继续！";
const char* const kNoValidWimText =
    "捕获03PECORE失败：MYCD\\AXPE\\03PE.WIM没有生成或已损坏，程序不能继续！";

std::string imagexCommandLine03pe(const std::string& workRoot, const std::string& axpeDir) {
  return "\"" + scratchPath(workRoot, "imagex.exe") + "\" /capture \"" + workRoot +
         "03PECORE\" \"" + axpeDir + "03PE.WIM\" \"QIM03PE\" /boot /compress maximum";
}

const char* imagexResourceName(bool is64BitWindows) {
  return is64BitWindows ? "MAGEX60X64" : "magex60";
}

namespace {

// The report takes the place of the item list.
void showReport(MainForm& form) {
  WindowModel& w = form.window();
  w.memoAdd(kCapture03Memo);
  w.setVisible("Memo1", true);
  w.setItemListVisible(false);
}

void deleteIfPresent(const std::string& path) {
  if (platform::fileExists(path)) removeFile(path);
}

// The UJ boot store for the hidden U+ variant; otherwise the BootPart driver leaves the
// core for the capture.
void stageBootFiles(MainForm& form, const std::string& root) {
  if (form.state().UPlusHidden) {
    if (platform::fileExists(root + "MYCD\\AXPE\\BCD") &&
        platform::folderExists(root + "03PECORE\\SYSTEM32")) {
      parkEntry(root, "MYCD\\AXPE\\BCD");
      form.unpackOrFail("BCDUJ", root + "MYCD\\AXPE\\BCD");
    }
    return;
  }
  for (ParkedItemId id : {ParkedItemId::BootPartExe, ParkedItemId::BootPartSys})
    shellMove(livePath(root, id), scratchPrefix(root));
  deleteIfPresent(root + "03PECORE\\SYSTEM32\\BOOTPART.EXE");
  deleteIfPresent(root + "03PECORE\\SYSTEM32\\BOOTPART.sys");
}

// An imagex already unpacked in this run is kept.
void placeImagex(MainForm& form, const std::string& root) {
  const std::string target = scratchPath(root, "imagex.exe");
  if (platform::fileExists(target)) return;
  form.unpackOrFail(imagexResourceName(sysinfo::is64BitWindows()), target);
}

}  // namespace

void restore03peBootPart(MainForm& form) {
  const std::string root = form.workRoot();
  // Also with an NT6 tree the files parked before the capture belong to this core; then only those
  // go back, so a workspace whose driver was never parked is left as it is.
  putBackBootPartDriver(root, form.state().UPlusHidden, form.state().BootPartCopies,
                        platform::folderExists(root + "NT6XCORE\\WINDOWS"));
}

void capture03pe(MainForm& form) {
  const std::string root = form.workRoot();
  if (platform::folderExists(root + "03PECORE")) showReport(form);

  if (!platform::fileExists(livePath(root, ParkedItemId::Script03Pass1))) {
    restore03peScripts(root);
    restore03peBootPart(form);
    return;
  }

  runCacls(form, form.tools(), form.runner(), root, "03PECORE");
  form.setLabel(kCapture03Label);
  form.pumpMessages();

  const std::string wim = root + "MYCD\\AXPE\\03PE.WIM";
  // The earlier image stays at hand until the new one stands (a kill or failure puts it back).
  const SetAside oldWim = setAsideForReplacement(wim);
  if (!oldWim.ok) form.abort(kOldWimUndeletableText);

  platform::createFolders(scratchDir(root));
  stageBootFiles(form, root);
  placeImagex(form, root);

  Inject03Variant variant = stage03peLayout(form);
  // On a failure everything this step changed goes back before the window closes.
  inject03peScripts(form, variant, [&form] { restore03peBootPart(form); });

  captureOnWorker(form, imagexCommandLine03pe(root, form.state().AxpeDir), kCapture03Progress,
                  SettlePause::After03pe);
  cleanUp03peScripts(form);
  restore03peBootPart(form);

  if (!isWimImage(wim)) form.fail(kNoValidWimText);
  keepReplacement(oldWim);
}

}  // namespace keldan
