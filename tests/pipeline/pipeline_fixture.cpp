// Fake steps, the form on a workspace and the full workspace of the pipeline tests.
#include "tests/pipeline/pipeline_fixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace keldan::pipelinetest {

using testkit::Recorded;

namespace {

// The fakes act on the form whose context they are given (the context's dialogs are the form's).
MainForm& formOf(const StepContext& ctx) { return dynamic_cast<MainForm&>(ctx.ui); }

}  // namespace

// Builds one recording function for each step not named in leaveEmpty; a named step stays an empty
// function, which Button1Click passes over with a note. The functions hold a pointer to this
// object, so the FakeSteps must outlive the click that uses them.
BuildSteps FakeSteps::steps(const Strings& leaveEmpty) {
  auto empty = [&](const char* name) {
    return std::find(leaveEmpty.begin(), leaveEmpty.end(), name) != leaveEmpty.end();
  };
  // Records the call and runs the action given for the name, on the step's form.
  auto record = [this](const std::string& name, const StepContext& ctx) -> MainForm& {
    // Recorded before the action runs, so a step whose action closes the form still appears in
    // calls.
    calls.push_back(name);
    MainForm& form = formOf(ctx);
    // The key must match the step's name exactly; an action under a misspelled name is silently
    // never run.
    auto it = actions.find(name);
    if (it != actions.end()) it->second(form);
    return form;
  };
  BuildSteps s;
  // Steps that decide a value hand back what the form's state holds after the action.
  if (!empty("neizhint6wim"))
    s.neizhint6wim = [record](const StepContext& ctx) {
      // An action decides the packaging by writing ModeNt6x into the state. Without one the step
      // returns the value already there, which is Undecided after the click has cleared the state.
      return record("neizhint6wim", ctx).state().choices.ModeNt6x;
    };
  if (!empty("addMultiCoreSupport"))
    s.addMultiCoreSupport = [record](const StepContext& ctx) {
      record("addMultiCoreSupport", ctx);
    };
  if (!empty("checkCoreSizes"))
    s.checkCoreSizes = [record](const StepContext& ctx) {
      return record("checkCoreSizes", ctx).state().sizes;
    };
  if (!empty("machineReport"))
    s.machineReport = [record](const StepContext& ctx, const CoreSizes&, ProcessorFigures&) {
      // The processor figures are left as they were passed in; only the seconds held in the state
      // go back.
      return record("machineReport", ctx).state().CaptureSeconds;
    };
  if (!empty("capture03pe"))
    s.capture03pe = [record](const StepContext& ctx, const RunChoices&, const Strings&, int) {
      record("capture03pe", ctx);
    };
  if (!empty("injectNt6xScript"))
    s.injectNt6xScript = [record](const StepContext& ctx, const RunChoices&) {
      record("injectNt6xScript", ctx);
    };
  if (!empty("captureNt6x"))
    s.captureNt6x = [record](const StepContext& ctx, const RunChoices&, ProcessorFigures&) {
      return record("captureNt6x", ctx).state().CaptureSeconds;
    };
  // As the real stage does, the media output ends the run.
  if (!empty("mediaOutput"))
    s.mediaOutput = [record](const StepContext& ctx, const RunChoices&, const MediaOutputInputs&) {
      MainForm& form = record("mediaOutput", ctx);
      // Comes after the action, so an action on mediaOutput still sees the form before the end of
      // the run.
      form.endRun();
      return form.state().AxpeDir;
    };
  return s;
}

// Keeps only a reference to the workspace, so the workspace must be declared before the run and
// outlive it. With BuildTarget::None the selection of the new form is left alone.
PipelineRun::PipelineRun(testkit::TempWorkspace& ws, BuildTarget target, const std::string& answers)
    : frontEnd(answers), form(testkit::makeForm(frontEnd, ws)), ws_(ws) {
  registerCorePutBacks();  // as the program does at its start
  root = form->workRoot();
  // The root already ends in a backslash, so the parts are joined without a separator.
  form->state().AxpeDir = root + "MYCD\\AXPE\\";
  if (target != BuildTarget::None) testkit::checkTarget(*form, target);
}

PipelineRun::~PipelineRun() {
  // Asked only after a close, because a normal end leaves QIMPETEMP in place and there is no
  // removal to look for.
  if (closed()) testkit::scratchGone(ws_);
}

// Gives -1 when the click ends without a close, otherwise the exit code of the close, such as 1 on
// an abort path.
int PipelineRun::click(const BuildSteps& steps) {
  return testkit::exitCodeOfClose([&] { Button1Click(*form, steps); });
}

size_t PipelineRun::endings() const { return frontEnd.texts(Recorded::Kind::End).size(); }
bool PipelineRun::closed() const { return !frontEnd.texts(Recorded::Kind::Closed).empty(); }

// Goes through the events itself because a question is identified by its caption, not its text.
// The captions come in the order they were asked.
Strings PipelineRun::questionCaptions() const {
  Strings out;
  for (const Recorded& r : frontEnd.events)
    if (r.kind == Recorded::Kind::Question) out.push_back(r.caption);
  return out;
}
Strings PipelineRun::messages() const { return frontEnd.texts(Recorded::Kind::Message); }
Strings PipelineRun::notes() const { return frontEnd.texts(Recorded::Kind::Note); }

// The contents differ between files that could be mistaken for each other, so a test can tell
// which one landed at a place. There is no SETTING.INI, so a test that wants presets writes its
// own.
void writeFullWorkspace(testkit::TempWorkspace& ws) {
  ws.write("03PECORE/WXPE/SYSTEM32/PECMD.INI", "03 script");
  ws.write("03PECORE/WXPE/TXTSETUP.SIF", "txtsetup");
  ws.write("03PEMUC/HALAPIC.DLL", "hal");
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI", "nt6 script");
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/BOOTPART.SYS", "nt6 bootpart sys");
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/BOOTPART.EXE", "nt6 bootpart exe");
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/BOOTPT64.SYS", "nt6 bootpt64");
  // Also creates BOOT and BOOT/ZH-CN, without which the UEFI moves would leave WINLOAD.EFI and its
  // MUI file in 8PE_EFI.
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/BOOT/ZH-CN/bootmgr.efi.mui", "mui");
  ws.mkdir("NT6XCORE/WINDOWS/SYSWOW64");
  ws.write("MYCD/AXPE/BOOTFIX.BIN", "bootfix");
  ws.write("MYCD/AXPE/BOOTMGR", "bootmgr");
  ws.write("MYCD/AXPE/NTD.COM", "ntd");
  ws.write("8PE_EFI/WINLOAD.EFI", "winload");
  ws.write("8PE_EFI/WINLOAD.EFI.MUI", "winload mui");
  ws.write("8PE_EFI/BOOTMGR.EFI", "bootmgr efi");
  ws.write("8PE_EFI/EFI/BOOT/BOOTX64.EFI", "bootx64");
  ws.write("8PE_EFI/EFIB", "efi boot image");
}

// For use after a close only: a normal end keeps the scratch folder and would be reported as a
// difference. An empty result means the tree equals the earlier snapshot. While the folder
// remains, its one line replaces the comparison, which would otherwise list everything still
// parked.
Strings differencesAfterClose(const testkit::TempWorkspace& ws, const testkit::Snapshot& before) {
  if (!testkit::scratchGone(ws)) return {"QIMPETEMP still there"};
  return testkit::compareSnapshots(before, testkit::snapshotTree(ws.root()));
}

}  // namespace keldan::pipelinetest
