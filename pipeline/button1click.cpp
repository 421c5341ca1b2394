// Button1Click, the confirm handler: the whole build from the click to the end of the run, with
// its steps in their fixed order, the per-target step table and the window states of a run.
//
// The steps of the PE cores and of the media output come in through BuildSteps; a step left empty
// is passed over and the record says so. The media-output stage ends the run itself;
// without a target, or with that stage passed over, the run ends here. Every abort path inside a
// step closes the main window, which runs the close-time restore and ends the run; nothing here
// catches that.
#include "app/main_form.h"
#include "pipeline/boot_files.h"
#include "pipeline/build_steps.h"
#include "pipeline/preset_steps.h"
#include "pipeline/scratch_reset.h"
#include "platform/files.h"
#include "support/build_target.h"

namespace keldan {

namespace {

void runStep(MainForm& form, const BuildSteps::Step& step, const char* name) {
  if (step)
    step(form);
  else
    form.note(std::string(name) + " passed over");
}

void runNeizhint6wim(MainForm& form, const BuildSteps& steps, const std::string& root) {
  if (steps.neizhint6wim)
    steps.neizhint6wim(form, root);
  else
    form.note("neizhint6wim passed over");
}

// The item list and the button are disabled for good; the U+ flags start clear.
void lockAndPrepare(MainForm& form) {
  WindowModel& w = form.window();
  w.setEnabled("Button1", false);
  w.setItemsEnabled(false);
  BuildState& state = form.state();
  state.UPlusHidden = false;
  state.UPlusPlain = false;
  state.ModeNt6x = Nt6Packaging::Undecided;
}

// The U+ choice, the boot files of the target and the NT6 packaging choice.
void prepareBootFiles(MainForm& form, const BuildSteps& steps, BuildTarget target,
                      const std::string& root) {
  BuildState& state = form.state();
  if (isIsoTarget(target)) {
    chooseUPlus(form);
    if (state.UPlusHidden) prepareHiddenUPlusBootFiles(form, bootsThroughBootmgrOrSetupldr(target));
  }
  state.UdReady = false;
  if (target == BuildTarget::UdDisk) {
    udInUseTest(form);
    runNeizhint6wim(form, steps, root);
  } else if (platform::folderExists(root + "8PE_EFI")) {
    placeUefiBootFiles(form);
  }
  if (state.UPlusHidden) runNeizhint6wim(form, steps, root);
}

// The label takes the button's place while the 2003 PE is prepared.
void showProgressDisplay(MainForm& form) {
  WindowModel& w = form.window();
  w.setVisible("Button1", false);
  w.setVisible("Label1", true);
  w.setEnabled("Label1", true);
  form.setLabel("正在准备...");
  form.pumpMessages();
}

// The checks, captures and script rewrites of the two PE cores.
void buildCores(MainForm& form, const BuildSteps& steps, const std::string& root) {
  if (platform::folderExists(root + "03PECORE")) {
    showProgressDisplay(form);
    if (platform::folderExists(root + "03PEMUC"))
      runStep(form, steps.addMultiCoreSupport, "addMultiCoreSupport");
    runStep(form, steps.checkCoreSizes, "checkCoreSizes");
    runStep(form, steps.machineReport, "machineReport");
  }
  // The 2003 PE step decides itself what of its capture applies, and always puts back its
  // start-up scripts and boot-partition files.
  runStep(form, steps.capture03pe, "capture03pe");
  if (platform::fileExists(root + "NT6XCORE\\WINDOWS\\SYSTEM32\\PECMD.INI")) {
    runStep(form, steps.injectNt6xScript, "injectNt6xScript");
    runStep(form, steps.captureNt6x, "captureNt6x");
  }
}

}  // namespace

void Button1Click(MainForm& form, const BuildSteps& steps) {
  const BuildTarget target = form.window().checkedTarget();
  lockAndPrepare(form);
  const std::string root = form.workRoot();

  resetScratchFolder(form);
  removeNetworkSupport(form);
  prepareBootFiles(form, steps, target, root);

  if (!isBuildTarget(target)) {
    form.endRun();
    return;
  }
  if (bootsThroughBootmgrOrSetupldr(target) &&
      platform::fileExists(form.state().AxpeDir + "BOOTFIX.BIN"))
    chooseKeyPress(form);
  buildCores(form, steps, root);
  // The media-output stage ends the run itself, once its last process is started.
  if (steps.mediaOutput) {
    steps.mediaOutput(form);
    return;
  }
  form.note("mediaOutput passed over");
  form.endRun();
}

}  // namespace keldan
