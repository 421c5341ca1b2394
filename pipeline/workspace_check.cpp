// checkWorkspace: the start-up plan, the rulings, the questions, the sizes, the estimates and the
// lasting changes of a build, gathered read-only (see workspace_check.h).
#include "pipeline/workspace_check.h"

#include "corent6/nt6_capture_plan.h"
#include "pipeline/boot_files.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/sysfacts.h"
#include "support/parked_items.h"
#include "support/workspace_paths.h"
#include "sysinfo/capture_estimate.h"
#include "sysinfo/processor_data.h"
#include "sysinfo/windows_version.h"

namespace keldan {

namespace {

// Collects into one WorkspaceCheck what a build would ask, how long its captures may take and what
// it would change, using read-only queries. checkWorkspace fills the record in stages: start-up
// plan, target rulings, chosen target, core measurements, then questions and estimates. The two
// helpers read fields set by earlier stages, so the order matters; addEstimates, for one, needs
// the measured size of the 2003 core.
void addEstimates(WorkspaceCheck& c) {
  const bool core03 = platform::fileExists(livePath(c.workRoot, ParkedItemId::Script03Pass1));
  const bool nt6 = platform::fileExists(c.workRoot + "NT6XCORE\\WINDOWS\\SYSTEM32\\PECMD.INI");
  // Leaves both estimates empty and spares the gathering of processor data when neither capture
  // would run.
  if (!core03 && !nt6) return;
  const sysinfo::ProcessorData cpu = sysinfo::gatherProcessorData();
  const bool is64 = sysinfo::is64BitWindows();
  if (core03)
    c.estimate03pe = sysinfo::captureSeconds03pe(cpu.vendor, cpu.factor, c.measure.sizes.size03pe,
                                                 is64, cpu.mhz);
  if (nt6) {
    // The core count adjusts the factor for the NT6 estimate alone; the 2003 estimate above uses
    // the plain one.
    const double factor = sysinfo::adjustFactorForCores(cpu.factor, platform::processorCount());
    c.estimateNt6x = sysinfo::captureSecondsNt6(platform::folderTreeSize(c.workRoot + "NT6XCORE"),
                                                nt6ImagexFor(is64).speedConstant, factor, cpu.mhz);
  }
}

void addLasting(WorkspaceCheck& c) {
  const std::string& root = c.workRoot;
  for (const AttributeChange& a : c.startup.attributeChanges)
    c.lasting.push_back("MYCD\\AXPE\\" + a.name + " gets the attributes " + attributeWords(a.to) +
                        " (at every start)");
  // The attribute changes are listed before this test because they happen at start-up, whatever
  // target is chosen.
  if (!isBuildTarget(c.target)) return;
  if (placesUefiBootFiles(c.target, root))
    for (const UefiMove& move : uefiMovePlan(root)) c.lasting.push_back(uefiMoveText(move));
  if (platform::fileExists(livePath(root, ParkedItemId::Script03Pass1)))
    c.lasting.push_back("MYCD\\AXPE\\03PE.WIM is written (an earlier one is replaced)");
  if (platform::fileExists(root + "NT6XCORE\\WINDOWS\\SYSTEM32\\PECMD.INI"))
    c.lasting.push_back("MYCD\\AXPE\\NT6X\\NT6X.WIM is written (an earlier one is replaced)");
  if (c.target == BuildTarget::SetupldrIso)
    c.lasting.push_back("Mini_DirER.ISO is written; an earlier one is kept as Mini_DirER.ISO.bak");
  if (c.target == BuildTarget::UdDisk)
    c.lasting.push_back("the earlier images of the workspace root are kept as their .bak");
}

}  // namespace

WorkspaceCheck checkWorkspace(const std::string& folder, BuildTarget requested) {
  WorkspaceCheck c;
  c.workRoot = platform::shortPathName(folder);
  c.startup = planStartup(c.workRoot);
  c.scratchLeftOver = !c.workRoot.empty() && platform::folderExists(scratchDir(c.workRoot));
  const bool startupPasses = c.startup.failure == StartupPlan::Failure::None;
  // When start-up fails, each target but Exit is reported as ruled out for that one reason,
  // replacing its own ruling.
  for (const auto& t : kBuildTargets) {
    TargetRuling ruling = ruleTarget(c.startup.facts, t.target);
    if (!startupPasses && t.target != BuildTarget::Exit)
      ruling = TargetRuling{false, "the start-up checks fail"};
    c.targets.push_back({t.target, ruling});
  }
  // Returning here leaves the target at None and the questions, estimates and lasting changes
  // empty, so a caller must look at the start-up failure first.
  if (!startupPasses) return c;
  c.preselected = c.startup.items.checked;
  c.target = requested == BuildTarget::None ? c.preselected : requested;
  c.coresMeasured = runsCoreChecks(c.workRoot);
  c.measure = measureCores(c.workRoot);
  // A target that is ruled out gets no questions or estimates, since its build could not be
  // started.
  if (isBuildTarget(c.target) && ruleTarget(c.startup.facts, c.target).offered) {
    c.questions = planQuestions(c.workRoot, axpeDirOf(c.workRoot), c.target, c.measure);
    addEstimates(c);
  }
  addLasting(c);
  return c;
}

}  // namespace keldan
