// mediaOutput: the steps of the media-output stage in their fixed order.
#include "media/media_output.h"

#include <memory>

#include "app/restore.h"
#include "media/handoff_plan.h"
#include "media/nt6x_iso.h"
#include "media/setupldr_iso.h"
#include "media/tool_names.h"
#include "media/ud_followup.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/thread.h"
#include "support/fileops.h"
#include "support/journal.h"
#include "support/parked_put_back.h"
#include "support/unfinished_outputs.h"
#include "support/wait_loops.h"
#include "support/workspace_paths.h"
#include "sysinfo/windows_version.h"

namespace keldan {

namespace {

// The UD-only menu files stay out of a plain ISO image.
void parkUdOnlyFiles(const std::string& axpe, const std::string& t) {
  shellMove(axpe + "VBE\\DIGSELECT.LST4UD", t + "mycd\\axpe\\vbe\\DIGSELECT.LST4UD");
  shellMove(axpe + "VBE\\bootpe", t + "mycd\\axpe\\vbe\\BOOTPE");
}

// A tool's unfinished output left in the CD tree by an interrupted run never reaches an image or a
// disk: the build is refused and the close puts the workspace back.
void refuseUnfinishedOutputs(StepUi& ui, const std::string& root) {
  const std::vector<std::string> left = unfinishedOutputsBelow(root + "MYCD");
  if (left.empty()) return;
  ui.message(unfinishedOutputMessage(left.front()));
  ui.close();
}

// The NT6X images on the worker while the bar advances; a failure is reported once the
// tree is whole again.
void buildNt6xImages(const StepContext& ctx, Nt6Packaging modeNt6x) {
  Worker& worker = ctx.worker;
  auto error = std::make_shared<std::string>();
  Nt6xIsoJob job{ctx.root, modeNt6x, &ctx.tools, &ctx.runner, oscdimgResource()};
  worker.done.store(false, std::memory_order_release);
  startWorkerJob([job, error] { buildNt6xIsoWorker(job, *error); }, worker.done);
  imageWait(worker.done, ctx.report.waitSink());
  if (error->empty()) return;
  reassembleCdTree(ctx, modeNt6x);
  ctx.ui.fail(*error);
}

// A tool for the sibling program; on a failure after the NT6X layout the tree is put back first.
struct Placer {
  const StepContext& ctx;
  Nt6Packaging modeNt6x;
  bool udReady;

  void placeOrFail(const std::string& name, const std::string& target) const {
    if (ctx.tools.unpackResource(name, target)) return;
    if (udReady) reassembleCdTree(ctx, modeNt6x);
    ctx.ui.fail(unpackFailureText(name, target));
  }

  void createMarker(const std::string& folder) const {
    makeFolders(folder);
    placeOrFail("nt6uj", folder + "ZZZZZZZZ.ZZZ");
  }
};

// The hand-off with its tools and markers, and the NT6X folder kept out of it.
void handOff(const StepContext& ctx, const RunChoices& choices, const MediaOutputInputs& run,
             const std::string& t) {
  const std::string& root = ctx.root;
  HandoffInputs in;
  in.target = choices.target;
  in.udReady = run.udReady;
  in.uplusPlain = choices.UPlusPlain;
  in.uplusHidden = choices.UPlusHidden;
  in.modeNt6x = choices.ModeNt6x;
  in.oscdimgPresent = platform::fileExists(t + "oscdimg.exe");
  in.is64BitWindows = sysinfo::is64BitWindows();
  const HandoffPlan plan = planHandoff(in);
  if (!plan.runSibling) return;

  ctx.worker.command = ctx.axpeDir + "MORVANT.EXE" + plan.words;
  const Placer placer{ctx, choices.ModeNt6x, run.udReady};
  for (const ToolPlacement& tool : plan.tools) placer.placeOrFail(tool.resource, t + tool.file);
  if (plan.ujMarker) placer.createMarker(ujMarkerFolder(root));
  if (plan.udMarker) placer.createMarker(udMarkerFolder(root));
  if (run.udReady) {
    // The UD sibling program removes the scratch folder when it is done: whatever the build still
    // has parked there (network files set aside, the multi-core backups) goes home first; a backup
    // that cannot go home stops the build before the sibling could destroy it. The all-built-in
    // layout stays for the sibling: the plan names no packaging, the UD follow-up undoes it.
    restoreParked(root, {choices.UPlusHidden, run.bootPartCopies, Nt6Packaging::Undecided});
    if (!strandedBackups(root).empty()) ctx.ui.close();
    parkNt6xForTheSibling(root);
  }
  // The sibling program takes the scratch folder over. After a BOOTMGR, GRUB4DOS or disk hand-off
  // the journal stops and stays there for the undo of the next start; the UD one removes the
  // folder, so the journal moves beside it first and goes on through the follow-up.
  if (!run.udReady)
    stopJournal();
  else if (!handOverJournal())
    ctx.ui.fail(journalNotHandedOverText(handedJournalDir(root)));
  // The sibling goes on with the workspace by itself: a stop ends it alone, never what it started.
  ctx.runner.runSibling(ctx.worker.command, platform::kShowNormal);
  if (run.udReady) shellMove(t + "mycd", root);
}

}  // namespace

std::string mediaOutput(const StepContext& ctx, const RunChoices& choices,
                        const MediaOutputInputs& in, const MediaOutputTimings& timings) {
  const BuildTarget target = choices.target;
  const std::string& root = ctx.root;
  const std::string& axpe = ctx.axpeDir;
  const std::string t = scratchPrefix(root);

  if (isBuildTarget(target)) {
    ctx.ui.setLabel("正在创建ISO文件...");
    ctx.report.setProgress(0);
    ctx.ui.pumpMessages();
    if (target != BuildTarget::UdDisk && target != BuildTarget::DiskInstall && !choices.UPlusHidden)
      parkUdOnlyFiles(axpe, t);
    refuseUnfinishedOutputs(ctx.ui, root);
    if (target == BuildTarget::UdDisk && in.udReady &&
        platform::fileExists(axpe + "NT6X\\NT6X.WIM") && platform::fileExists(axpe + "N6X"))
      buildNt6xImages(ctx, choices.ModeNt6x);
    ctx.ui.minimise();
    if (target == BuildTarget::SetupldrIso)
      buildSetupldrIso(ctx, putBackPlanOf(choices, in.bootPartCopies));
    else
      handOff(ctx, choices, in, t);
  }
  std::string list = axpe;
  if (in.udReady) list = udFollowUp(ctx, choices.ModeNt6x, timings.scratchWaitSeconds);
  ctx.ui.endRun();
  return list;
}

}  // namespace keldan
