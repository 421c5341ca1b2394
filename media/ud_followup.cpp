// The UD follow-up: bounded wait for the scratch folder, the trees back, names and launcher; the
// NT6X folder's place during the sibling program's run.
#include "media/ud_followup.h"

#include "media/nt6x_iso.h"
#include "media/output_names.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/thread.h"
#include "support/fileops.h"
#include "support/journal.h"
#include "support/workspace_paths.h"

namespace keldan {

namespace {

// After the sibling program, udFollowUp polls until the scratch folder is gone, puts the parked
// trees back, then renames an image where needed and starts the launcher on the resulting list.
// The folder is tested before each one-second sleep, so a bound of 0 gives up at once if it is
// still there. A timeout only brings a message; the later steps run regardless.
// parkNt6xForTheSibling belongs before the sibling's run, and reassembleCdTree undoes it.
bool waitForScratchToGo(const std::string& scratch, unsigned maxWaitSeconds) {
  for (unsigned waited = 0; platform::folderExists(scratch); ++waited) {
    if (waited >= maxWaitSeconds) return false;
    platform::sleepMilliseconds(1000);
  }
  return true;
}

OutputsFound findOutputs() {
  using platform::fileExists;
  OutputsFound f;
  f.miniDirer = fileExists("Mini_DIRER.ISO");
  f.maxDirerDos = fileExists("Max_DirER+DOS.ISO");
  f.miniDirerDos = fileExists("Mini_DirER+DOS.ISO");
  f.qimNt6x = fileExists("QIM_NT6X.ISO");
  f.nt6xOut = fileExists("NT6XOUT.ISO");
  return f;
}

}  // namespace

std::string scratchStillThereMessage(const std::string& scratchFolder, unsigned seconds) {
  return "等待" + std::to_string(seconds) + "秒后临时文件夹 " + scratchFolder +
         " 仍未被删除，安装程序可能没有正常结束。\r\n程序将还原MYCD目录并继续。";
}

std::string journalNotHandedOverText(const std::string& folder) {
  return "无法把还原日志移到" + folder + "，程序不能继续！";
}

void parkNt6xForTheSibling(const std::string& root) {
  if (!platform::folderExists(root + "mycd\\axpe\\nt6x")) return;
  const std::string axpe = root + "direrNT6Xcd2\\AXPE";
  // The target folder must exist first, so that nt6x lands inside AXPE; if it cannot be made, nt6x
  // stays in the CD tree.
  if (makeFolders(axpe)) shellMove(root + "mycd\\axpe\\nt6x", axpe);
}

void reassembleCdTree(const StepContext& ctx, Nt6Packaging modeNt6x) {
  const std::string& root = ctx.root;
  returnNt6xWorkTrees(root, ctx.runner);
  if (modeNt6x == Nt6Packaging::AllBuiltIn) shellMove(root + "NT6XCORE\\AXPE", root + "MYCD");
}

std::string udFollowUp(const StepContext& ctx, Nt6Packaging modeNt6x, unsigned maxWaitSeconds) {
  const std::string& root = ctx.root;
  const std::string scratch = scratchDir(root);
  if (!waitForScratchToGo(scratch, maxWaitSeconds))
    ctx.ui.message(scratchStillThereMessage(scratch, maxWaitSeconds));
  reassembleCdTree(ctx, modeNt6x);

  const LauncherPlan plan = planLauncher(findOutputs());
  // The list already holds the new name, so the rename precedes the launcher: Max_DirER+DOS.ISO
  // alone gives "Max_DirER.ISO".
  if (!plan.renameFrom.empty()) moveReplacing(plan.renameFrom, plan.renameTo);
  ctx.runner.startWithoutWaiting(launcherCommand(plan.list), platform::kShowNormal);

  const std::string wim = axpePath(root, kNt6xWimName);
  if (platform::fileExists(wim)) {
    // Windows refuses to delete a read-only file, so the attributes are reset first.
    setAttrIfExists(wim, platform::kAttrNormal);
    discardFile(wim);
  }
  endHandedJournal(root);
  return plan.list;
}

}  // namespace keldan
