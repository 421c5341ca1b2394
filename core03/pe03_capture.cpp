// capture03pe: the 2003 PE capture in its fixed order, and its pure pieces.
#include "core03/pe03_capture.h"

#include "app/tree_capture.h"
#include "core03/pe03_choice.h"
#include "core03/pe03_inject.h"
#include "core03/pe03_put_back.h"
#include "platform/files.h"
#include "support/cacls_repair.h"
#include "support/fileops.h"
#include "support/parked_items.h"
#include "support/tool_output.h"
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
  return "\"" + scratchPath(workRoot, "imagex.exe") + "\" /capture \"" + workRoot + kCore03Name +
         "\" \"" + axpeDir + kWim03Name + "\" \"QIM03PE\" /boot /compress maximum";
}

const char* imagexResourceName(bool is64BitWindows) {
  return is64BitWindows ? "MAGEX60X64" : "magex60";
}

namespace {

// The report takes the place of the item list.
void showReport(ReportView& report) {
  report.add(kCapture03Memo);
  report.showInPlaceOfItems();
}

void deleteIfPresent(const std::string& path) {
  if (platform::fileExists(path)) removeFile(path);
}

// The UJ boot store for the hidden U+ variant; otherwise the BootPart driver leaves the
// core for the capture.
void stageBootFiles(const StepContext& ctx, bool uplusHidden) {
  const std::string& root = ctx.root;
  if (uplusHidden) {
    if (platform::fileExists(axpePath(root, kBcdName)) &&
        platform::folderExists(root + "03PECORE\\SYSTEM32")) {
      parkEntry(root, axpeEntry(kBcdName));
      ctx.unpackOrFail("BCDUJ", axpePath(root, kBcdName));
    }
    return;
  }
  for (ParkedItemId id : {ParkedItemId::BootPartExe, ParkedItemId::BootPartSys})
    shellMove(livePath(root, id), scratchPrefix(root));
  deleteIfPresent(root + "03PECORE\\SYSTEM32\\BOOTPART.EXE");
  deleteIfPresent(root + "03PECORE\\SYSTEM32\\BOOTPART.sys");
}

// An imagex already unpacked in this run is kept.
void placeImagex(const StepContext& ctx) {
  const std::string target = scratchPath(ctx.root, "imagex.exe");
  if (platform::fileExists(target)) return;
  ctx.unpackOrFail(imagexResourceName(sysinfo::is64BitWindows()), target);
}

}  // namespace

void restore03peBootPart(const std::string& root, bool uplusHidden,
                         const std::vector<std::string>& bootPartCopies) {
  // Also with an NT6 tree the files parked before the capture belong to this core; then only those
  // go back, so a workspace whose driver was never parked is left as it is.
  putBackBootPartDriver(root, uplusHidden, bootPartCopies,
                        platform::folderExists(root + "NT6XCORE\\WINDOWS"));
}

void capture03pe(const StepContext& ctx, const RunChoices& choices,
                 const std::vector<std::string>& bootPartCopies, int captureSeconds) {
  const std::string& root = ctx.root;
  const auto putBackBootPart = [&] {
    restore03peBootPart(root, choices.UPlusHidden, bootPartCopies);
  };
  if (platform::folderExists(root + "03PECORE")) showReport(ctx.report);

  if (!platform::fileExists(livePath(root, ParkedItemId::Script03Pass1))) {
    restore03peScripts(root);
    putBackBootPart();
    return;
  }

  runCacls(ctx.ui, ctx.tools, ctx.runner, root, "03PECORE");
  ctx.ui.setLabel(kCapture03Label);
  ctx.ui.pumpMessages();

  // The earlier image stays at hand until the new one stands (a kill or failure puts it back);
  // the name must be free before imagex runs, so that what stands there after is this run's.
  const OutputSlot wim = freeOutputName(ctx.axpeDir + kWim03Name);
  if (!wim.free) ctx.ui.abort(kOldWimUndeletableText);

  makeFolders(scratchDir(root));
  stageBootFiles(ctx, choices.UPlusHidden);
  placeImagex(ctx);

  Inject03Variant variant = stage03peLayout(ctx);
  // On a failure everything this step changed goes back before the window closes.
  inject03peScripts(ctx, choices, variant, putBackBootPart);

  const TreeCapture captured =
      captureTree(ctx,
                  {"03PECORE", imagexCommandLine03pe(root, ctx.axpeDir), captureSeconds,
                   kCapture03Progress, SettlePause::After03pe, choices.fullCapture},
                  wim);
  cleanUp03peScripts(root, choices.target);
  putBackBootPart();

  if (!captured.stands || !isWimImage(wim.path)) ctx.ui.fail(kNoValidWimText);
  ctx.report.add(captured.reportLine);
  keepNewOutput(wim);
}

}  // namespace keldan
