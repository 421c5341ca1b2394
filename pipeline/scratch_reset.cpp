// The scratch-folder reset of a build, with the put-back of earlier parked entries before it.
#include "pipeline/scratch_reset.h"

#include "app/restore.h"
#include "app/restore_report.h"
#include "platform/files.h"
#include "platform/inside_root.h"
#include "platform/process.h"
#include "platform/thread.h"
#include "support/journal.h"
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

std::string journalNotStartedMessage(const std::string& workRoot) {
  return "无法在临时文件夹" + scratchDir(workRoot) + "中建立还原日志，程序不能继续！";
}

bool waitUntilGone(const std::function<bool()>& gone, const std::function<void()>& pause,
                   unsigned stepMs, unsigned limitMs) {
  for (unsigned waited = 0;; waited += stepMs) {
    if (gone()) return true;
    if (waited >= limitMs) return false;
    pause();
  }
}

void resetScratchFolder(const StepContext& ctx, const JournalTrust& trust, unsigned limitMs) {
  const std::string& root = ctx.root;
  StepUi& ui = ctx.ui;
  const std::string temp = scratchDir(root);
  const bool earlier =
      platform::resolveInsideRoot(root, kScratchFolderName).kind != platform::EntryKind::Missing ||
      platform::resolveInsideRoot(root, kHandedJournalFolderName).kind !=
          platform::EntryKind::Missing;
  if (earlier) {
    // An earlier run may have ended with entries still parked, or been killed half way (a UD run
    // after its sibling program removed the scratch folder leaves only its journal beside it): its
    // journals are undone and its parked entries go home before the folder goes. The U+ flag of
    // that run is unknown; clear it, so that no boot-partition file is deleted.
    const RestoreResult earlierRun = putBackWorkspace(root, {}, trust);
    for (const std::string& line : restoreNotes(root, earlierRun)) ui.note(line);
    if (earlierRun.anythingKept() || !earlierRun.scratchMayGo) {
      ui.note("an earlier run's scratch folder or journal cannot go: nothing is built");
      ui.close();
    }
    // Not journaled: the scratch folder, whose journals were undone above.
    ctx.runner.startWithoutWaiting(scratchRemovalCommand(root), platform::kShowHidden);
    const bool gone = waitUntilGone([&] { return !platform::pathExists(temp); },
                                    [&] {
                                      ui.pumpMessages();
                                      platform::sleepMilliseconds(kPollMs);
                                    },
                                    kPollMs, limitMs);
    if (!gone) ui.abort(scratchNotRemovedMessage(root));
  }
  // The scratch folder itself, which the journal does not cover: the journal starts inside it.
  platform::createFolders(temp);
  if (!startJournal(root)) ui.abort(journalNotStartedMessage(root));
}

}  // namespace keldan
