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
#include "pipeline/question_plan.h"
#include "core03/multicore_step.h"
#include "pipeline/scratch_reset.h"
#include "platform/files.h"
#include "support/build_target.h"
#include "support/presets.h"
#include "support/workspace_paths.h"
#include "support/capture_settings.h"

namespace keldan {

namespace {

// Whether a step is there to run; a step left empty is passed over, and the record says so.
template <typename Step>
bool present(const StepContext& ctx, const Step& step, const char* name) {
  if (step) return true;
  ctx.ui.note(std::string(name) + " passed over");
  return false;
}

void runNeizhint6wim(const StepContext& ctx, const BuildSteps& steps, RunChoices& choices) {
  if (present(ctx, steps.neizhint6wim, "neizhint6wim")) choices.ModeNt6x = steps.neizhint6wim(ctx);
}

// The item list and the button are disabled for good; the choices start with the checked item
// and whether the captures must be full.
void lockAndPrepare(MainForm& form, BuildTarget target) {
  WindowModel& w = form.window();
  w.setEnabled("Button1", false);
  w.setItemsEnabled(false);
  RunChoices& choices = form.state().choices;
  choices = RunChoices{target};
  choices.fullCapture = form.fullCaptureAsked() || fullCaptureInSettings(form.workRoot());
}

// The U+ choice, the boot files of the target and the NT6 packaging choice.
void prepareBootFiles(const StepContext& ctx, const BuildSteps& steps, BuildState& state) {
  RunChoices& choices = state.choices;
  const BuildTarget target = choices.target;
  if (isIsoTarget(target)) {
    chooseUPlus(ctx, choices);
    if (choices.UPlusHidden) {
      const std::vector<std::string> copies =
          prepareHiddenUPlusBootFiles(ctx.ui, ctx.root, bootsThroughBootmgrOrSetupldr(target));
      state.bootPartCopies.insert(state.bootPartCopies.end(), copies.begin(), copies.end());
    }
  }
  state.UdReady = false;
  if (choosesNt6PackagingFirst(target)) {
    state.UdReady = udInUseTest(ctx.ui, ctx.root);
    runNeizhint6wim(ctx, steps, choices);
  } else if (placesUefiBootFiles(target, ctx.root)) {
    const std::vector<UefiMove> moved = placeUefiBootFiles(ctx.root);
    if (!moved.empty()) ctx.ui.tell(StoryPart::Lasting, uefiStoryText(moved));
  }
  if (choosesNt6PackagingAfterUPlus(choices.UPlusHidden)) runNeizhint6wim(ctx, steps, choices);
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

// The checks of the 2003 PE: multi-core support, core sizes, machine report and estimate.
void check03pe(const StepContext& ctx, const BuildSteps& steps, BuildState& state) {
  if (multiCoreStepApplies(ctx.root) &&
      present(ctx, steps.addMultiCoreSupport, "addMultiCoreSupport"))
    steps.addMultiCoreSupport(ctx);
  if (present(ctx, steps.checkCoreSizes, "checkCoreSizes")) state.sizes = steps.checkCoreSizes(ctx);
  if (present(ctx, steps.machineReport, "machineReport"))
    state.CaptureSeconds = steps.machineReport(ctx, state.sizes, state.processor);
}

// The checks, captures and script rewrites of the two PE cores.
void buildCores(MainForm& form, const StepContext& ctx, const BuildSteps& steps) {
  BuildState& state = form.state();
  if (runsCoreChecks(ctx.root)) {
    showProgressDisplay(form);
    check03pe(ctx, steps, state);
  }
  // The 2003 PE step decides itself what of its capture applies, and always puts back its
  // start-up scripts and boot-partition files.
  if (present(ctx, steps.capture03pe, "capture03pe"))
    steps.capture03pe(ctx, state.choices, state.bootPartCopies, state.CaptureSeconds);
  if (platform::fileExists(ctx.root + "NT6XCORE\\WINDOWS\\SYSTEM32\\PECMD.INI")) {
    if (present(ctx, steps.injectNt6xScript, "injectNt6xScript"))
      steps.injectNt6xScript(ctx, state.choices);
    if (present(ctx, steps.captureNt6x, "captureNt6x"))
      state.CaptureSeconds = steps.captureNt6x(ctx, state.choices, state.processor);
  }
}

}  // namespace

void Button1Click(MainForm& form, const BuildSteps& steps) {
  const BuildTarget target = form.window().checkedTarget();
  lockAndPrepare(form, target);
  BuildState& state = form.state();
  const StepContext ctx = form.stepContext();

  resetScratchFolder(ctx, state.journalTrust);
  if (const std::string refusal = presetFileRefusal(ctx.root); !refusal.empty())
    ctx.ui.abort(refusal);
  // Our tools report their progress and what they did into the scratch folder.
  form.runner().setReportFolder(scratchPrefix(ctx.root));
  removeNetworkSupport(ctx.ui, ctx.root);
  prepareBootFiles(ctx, steps, state);

  if (!isBuildTarget(target)) {
    form.endRun();
    return;
  }
  if (keyPressQuestionApplies(target, ctx.axpeDir)) chooseKeyPress(ctx);
  buildCores(form, ctx, steps);
  // The media-output stage ends the run itself, once its last process is started.
  if (present(ctx, steps.mediaOutput, "mediaOutput")) {
    state.AxpeDir = steps.mediaOutput(ctx, state.choices, {state.UdReady, state.bootPartCopies});
    return;
  }
  form.endRun();
}

}  // namespace keldan
