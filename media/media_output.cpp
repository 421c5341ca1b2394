// mediaOutput: the steps of the media-output stage in their fixed order.
#include "media/media_output.h"

#include <memory>

#include "app/main_form.h"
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
#include "support/unfinished_outputs.h"
#include "support/wait_loops.h"
#include "support/workspace_paths.h"
#include "sysinfo/windows_version.h"

namespace keldan {

namespace {

// The UD-only menu files stay out of a plain ISO image.
void parkUdOnlyFiles(MainForm& form, const std::string& t) {
  const std::string& axpe = form.state().AxpeDir;
  shellMove(axpe + "VBE\\DIGSELECT.LST4UD", t + "mycd\\axpe\\vbe\\DIGSELECT.LST4UD");
  shellMove(axpe + "VBE\\bootpe", t + "mycd\\axpe\\vbe\\BOOTPE");
}

// A tool's unfinished output left in the CD tree by an interrupted run never reaches an image or a
// disk: the build is refused and the close puts the workspace back.
void refuseUnfinishedOutputs(MainForm& form, const std::string& root) {
  const std::vector<std::string> left = unfinishedOutputsBelow(root + "MYCD");
  if (left.empty()) return;
  form.message(unfinishedOutputMessage(left.front()));
  form.close();
}

// The NT6X images on the worker while the bar advances; a failure is reported once the
// tree is whole again.
void buildNt6xImages(MainForm& form) {
  BuildState& s = form.state();
  auto error = std::make_shared<std::string>();
  Nt6xIsoJob job{form.workRoot(), s.ModeNt6x, &form.tools(), &form.runner(), oscdimgResource()};
  s.WorkerDone.store(false, std::memory_order_release);
  startWorkerJob([job, error] { buildNt6xIsoWorker(job, *error); }, s.WorkerDone);
  imageWait(s.WorkerDone, form.waitSink());
  if (error->empty()) return;
  reassembleCdTree(form);
  form.fail(*error);
}

// A tool for the sibling program; on a failure after the NT6X layout the tree is put back first.
void placeOrFail(MainForm& form, const std::string& name, const std::string& target) {
  if (form.tools().unpackResource(name, target)) return;
  if (form.state().UdReady) reassembleCdTree(form);
  form.fail(unpackFailureText(name, target));
}

void createMarker(MainForm& form, const std::string& folder) {
  makeFolders(folder);
  placeOrFail(form, "nt6uj", folder + "ZZZZZZZZ.ZZZ");
}

// The hand-off with its tools and markers, and the NT6X folder kept out of it.
void handOff(MainForm& form, const std::string& root, const std::string& t) {
  BuildState& s = form.state();
  HandoffInputs in;
  in.target = form.window().checkedTarget();
  in.udReady = s.UdReady;
  in.uplusPlain = s.UPlusPlain;
  in.uplusHidden = s.UPlusHidden;
  in.packaging = s.ModeNt6x;
  in.oscdimgPresent = platform::fileExists(t + "oscdimg.exe");
  in.is64BitWindows = sysinfo::is64BitWindows();
  const HandoffPlan plan = planHandoff(in);
  if (!plan.runSibling) return;

  s.WorkerCommand = s.AxpeDir + "MORVANT.EXE" + plan.words;
  for (const ToolPlacement& tool : plan.tools) placeOrFail(form, tool.resource, t + tool.file);
  if (plan.ujMarker) createMarker(form, ujMarkerFolder(root));
  if (plan.udMarker) createMarker(form, udMarkerFolder(root));
  if (s.UdReady) {
    // The UD sibling program removes the scratch folder when it is done: whatever the build still
    // has parked there (network files set aside, the multi-core backups) goes home first; a backup
    // that cannot go home stops the build before the sibling could destroy it.
    restoreParked(root, s.UPlusHidden, s.BootPartCopies, false);
    if (!strandedBackups(root).empty()) form.close();
    parkNt6xForTheSibling(root);
  }
  // The sibling program takes the scratch folder over. After a BOOTMGR, GRUB4DOS or disk hand-off
  // the journal stops and stays there for the undo of the next start; the UD one removes the
  // folder, so the journal moves beside it first and goes on through the follow-up.
  if (!s.UdReady)
    stopJournal();
  else if (!handOverJournal())
    form.fail(journalNotHandedOverText(handedJournalDir(root)));
  form.runner().runAndWait(s.WorkerCommand, platform::kShowNormal);
  if (s.UdReady) shellMove(t + "mycd", root);
}

}  // namespace

void mediaOutput(MainForm& form) { mediaOutput(form, MediaOutputTimings{}); }

void mediaOutput(MainForm& form, const MediaOutputTimings& timings) {
  const BuildTarget target = form.window().checkedTarget();
  const std::string root = form.workRoot();
  const std::string t = scratchPrefix(root);
  BuildState& s = form.state();

  if (isBuildTarget(target)) {
    form.setLabel("正在创建ISO文件...");
    form.window().setProgress(0);
    form.pumpMessages();
    if (target != BuildTarget::UdDisk && target != BuildTarget::DiskInstall && !s.UPlusHidden)
      parkUdOnlyFiles(form, t);
    refuseUnfinishedOutputs(form, root);
    if (target == BuildTarget::UdDisk && s.UdReady &&
        platform::fileExists(s.AxpeDir + "NT6X\\NT6X.WIM") &&
        platform::fileExists(s.AxpeDir + "N6X"))
      buildNt6xImages(form);
    form.frontEnd().minimise();
    if (target == BuildTarget::SetupldrIso)
      buildSetupldrIso(form);
    else
      handOff(form, root, t);
  }
  if (s.UdReady) udFollowUp(form, timings.scratchWaitSeconds);
  form.endRun();
}

}  // namespace keldan
