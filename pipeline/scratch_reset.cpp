// The scratch-folder reset of a build, with the put-back of earlier parked entries before it.
#include "pipeline/scratch_reset.h"

#include "app/restore.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/thread.h"
#include "support/journal.h"
#include "support/journal_undo.h"
#include "support/unfinished_outputs.h"
#include "support/workspace_paths.h"

namespace keldan {

namespace {
constexpr unsigned kPollMs = 100;
}

std::string scratchRemovalCommand(const std::string& workRoot) {
  return "cmd /c RD /S /Q \"" + scratchPrefix(workRoot) + "\"";
}

std::string scratchNotRemovedMessage(const std::string& workRoot) {
  return "无法删除临时文件夹" + scratchDir(workRoot) + "，程序不能继续！";
}

bool waitUntilGone(const std::function<bool()>& gone, const std::function<void()>& pause,
                   unsigned stepMs, unsigned limitMs) {
  for (unsigned waited = 0;; waited += stepMs) {
    if (gone()) return true;
    if (waited >= limitMs) return false;
    pause();
  }
}

void resetScratchFolder(const StepContext& ctx, unsigned limitMs) {
  const std::string& root = ctx.root;
  StepUi& ui = ctx.ui;
  const std::string temp = scratchDir(root);
  if (platform::folderExists(temp) || platform::folderExists(handedJournalDir(root))) {
    // An earlier run may have ended with entries still parked, or been killed half way (a UD run
    // after its sibling program removed the scratch folder leaves only its journal beside it): its
    // journal is undone and its parked entries go home before the folder goes. The U+ flag of
    // that run is unknown; clear it, so that no boot-partition file is deleted.
    removeUnfinishedToolOutputs(root);  // before the undo puts earlier images back in their place
    const std::vector<KeptItem> keptBoth = undoJournal(root);
    restoreParked(root);
    if (!strandedBackups(root).empty() || !keptBoth.empty()) {
      ui.note("the scratch folder still holds the only copy of workspace files");
      ui.close();
    }
    ctx.runner.startWithoutWaiting(scratchRemovalCommand(root), platform::kShowHidden);
    const bool gone = waitUntilGone([&] { return !platform::folderExists(temp); },
                                    [&] {
                                      ui.pumpMessages();
                                      platform::sleepMilliseconds(kPollMs);
                                    },
                                    kPollMs, limitMs);
    if (!gone) ui.abort(scratchNotRemovedMessage(root));
  }
  platform::createFolders(temp);
  startJournal(root);
}

}  // namespace keldan
