// Button1Click: the steps each target runs, the window during a run, the global build state and
// the steps that are passed over.
#include <gtest/gtest.h>

#include "app/main_form.h"
#include "platform/files.h"
#include "tests/pipeline/pipeline_fixture.h"

namespace keldan {
namespace {

using pipelinetest::FakeSteps;
using pipelinetest::PipelineRun;
using pipelinetest::Strings;

// The leading space belongs to the text: the captions are compared whole, so a trimmed copy would
// not match.
const char* const kUPlusCaption = " 制作支持UltraISO USB_HDD+ V2的ISO？";
const char* const kKeyPressCaption = "问题";

// The order counts, because the tests compare the recorded calls as a list. The packaging choice
// neizhint6wim is left out, since it runs only for the UD disk and for hidden U+.
const Strings kCoreSteps = {"addMultiCoreSupport", "checkCoreSizes", "machineReport", "capture03pe",
                            "injectNt6xScript",    "captureNt6x",    "mediaOutput"};

// Takes its list by value, so the insertion leaves the shared kCoreSteps untouched. The name goes
// to the front because the packaging has to be decided before a core is worked on or captured.
Strings withNeizhint6wim(Strings calls) {
  calls.insert(calls.begin(), "neizhint6wim");
  return calls;
}

TEST(Button1Click, EachTargetRunsItsStepsAndAsksItsQuestions) {
  struct Row {
    BuildTarget target;
    Strings questions;  // captions, every answer the default (No)
    Strings calls;
    // False for the UD disk alone; even a click without a target places the UEFI files before it
    // reaches the end.
    bool uefiPlaced;
    bool bootfixReadOnly;  // the key-press question was answered No
    bool udReady;
  };
  const Row rows[] = {
      {BuildTarget::BootmgrIso, {kUPlusCaption, kKeyPressCaption}, kCoreSteps, true, true, false},
      {BuildTarget::Grub4dosIso, {kUPlusCaption}, kCoreSteps, true, false, false},
      {BuildTarget::SetupldrIso, {kUPlusCaption, kKeyPressCaption}, kCoreSteps, true, true, false},
      {BuildTarget::DiskInstall, {}, kCoreSteps, true, false, false},
      {BuildTarget::UdDisk, {}, withNeizhint6wim(kCoreSteps), false, false, true},
      {BuildTarget::Exit, {}, {}, true, false, false},  // no target: straight to the end
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(wordOf(r.target));
    testkit::TempWorkspace ws;
    pipelinetest::writeFullWorkspace(ws);
    PipelineRun run(ws, r.target);
    FakeSteps fake;
    bool udReadyAtOutput = false;
    // The flag is read while the media output runs, since that is the step the value has to reach.
    // For BuildTarget::Exit this action never runs and the variable keeps its false.
    fake.actions["mediaOutput"] = [&](MainForm& f) { udReadyAtOutput = f.state().UdReady; };

    EXPECT_EQ(run.click(fake.steps()), -1);
    // Exactly one end in each row: the fake media output ends the run itself, and where no step
    // runs the click has to do it.
    EXPECT_EQ(run.endings(), 1u);
    EXPECT_FALSE(run.closed());
    // Without SETTING.INI the network question is never asked, though the NT6 PE is 64-bit.
    EXPECT_EQ(run.questionCaptions(), r.questions);
    EXPECT_EQ(fake.calls, r.calls);
    EXPECT_EQ(ws.isFile("MYCD/BOOTMGR.EFI"), r.uefiPlaced);
    EXPECT_EQ(ws.isFile("NT6XCORE/WINDOWS/SYSTEM32/BOOT/WINLOAD.EFI"), r.uefiPlaced);
    EXPECT_EQ(ws.isFile("NT6XCORE/WINDOWS/SYSTEM32/BOOT/ZH-CN/WINLOAD.EFI.MUI"), r.uefiPlaced);
    EXPECT_EQ(ws.isFile("MYCD/EFI/BOOT/BOOTX64.EFI"), r.uefiPlaced);
    EXPECT_TRUE(ws.isFile("8PE_EFI/EFIB"));  // stays for the SETUPLDR image
    EXPECT_TRUE(ws.isFile("MYCD/AXPE/BOOTFIX.BIN"));
    // BOOTFIX.BIN stays in its folder whatever the answer here, so the attribute is what tells the
    // rows apart. Grub4dosIso is not asked about the key press, and its file stays writable.
    const uint32_t attrs = platform::getAttributes(run.root + "MYCD\\AXPE\\BOOTFIX.BIN");
    EXPECT_EQ((attrs & platform::kAttrReadOnly) != 0, r.bootfixReadOnly);
    EXPECT_EQ(udReadyAtOutput, r.udReady && !r.calls.empty());
    for (const Control& c : run.form->window().controls()) {
      if (c.kind == ControlKind::RadioButton || c.name == "Button1") {
        EXPECT_FALSE(c.enabled) << c.name;
      }
    }
    // The scratch folder outlives a normal end, because its removal belongs to the restore at
    // close time and this form was not closed.
    EXPECT_TRUE(ws.isDir("QIMPETEMP"));
  }
}

// The answers "yy" say Yes to U+ and then Yes to the hidden form. BOOTFIX.BIN is then parked in
// the scratch folder, which leaves the key-press question without a subject.
TEST(Button1Click, HiddenUPlusRunsThePackagingChoiceAndSkipsTheKeyPressQuestion) {
  struct Row {
    BuildTarget target;
    Strings calls;
    // Grub4dosIso is the exception: its BOOTMGR stays in MYCD\AXPE, while the other two targets
    // get it moved to the CD root.
    bool bootmgrAtCdRoot;
  };
  const Row rows[] = {
      {BuildTarget::BootmgrIso, withNeizhint6wim(kCoreSteps), true},
      {BuildTarget::Grub4dosIso, withNeizhint6wim(kCoreSteps), false},
      {BuildTarget::SetupldrIso, withNeizhint6wim(kCoreSteps), true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(wordOf(r.target));
    testkit::TempWorkspace ws;
    pipelinetest::writeFullWorkspace(ws);
    PipelineRun run(ws, r.target, "yy");
    FakeSteps fake;
    EXPECT_EQ(run.click(fake.steps()), -1);
    EXPECT_EQ(run.questionCaptions(), (Strings{kUPlusCaption, "制作高端隐藏型U+ ISO？"}));
    EXPECT_EQ(fake.calls, r.calls);
    EXPECT_TRUE(run.form->state().choices.UPlusHidden);
    EXPECT_EQ(ws.isFile("MYCD/BOOTMGR"), r.bootmgrAtCdRoot);
    EXPECT_EQ(ws.isFile("MYCD/AXPE/BOOTMGR"), !r.bootmgrAtCdRoot);
    // The full workspace has no BOOTPART.SYS under 03PECORE, so this text can only come from the
    // copy out of the NT6 tree.
    EXPECT_EQ(ws.read("03PECORE/WXPE/SYSTEM32/BOOTPART.SYS"), "nt6 bootpart sys");
    EXPECT_FALSE(ws.exists("MYCD/AXPE/BOOTFIX.BIN"));
    EXPECT_TRUE(ws.isFile("QIMPETEMP/mycd/axpe/BOOTFIX.BIN"));
  }
}

TEST(Button1Click, ProgressDisplayAppearsOnlyWith03pe) {
  // With 03PECORE: the label takes the button's place before the first 2003 PE step.
  testkit::TempWorkspace ws;
  pipelinetest::writeFullWorkspace(ws);
  PipelineRun run(ws, BuildTarget::DiskInstall);
  FakeSteps fake;
  // Both start at the opposite of what is expected, so the test also fails if the action is never
  // run.
  bool buttonVisible = true, labelShown = false;
  std::string labelText;
  fake.actions["addMultiCoreSupport"] = [&](MainForm& f) {
    const WindowModel& w = f.window();
    buttonVisible = w.control("Button1").visible;
    labelShown = w.control("Label1").visible && w.control("Label1").enabled;
    labelText = w.control("Label1").caption;
  };
  // Only the growth during the click counts; pumps made while the form was set up are left out of
  // the comparison.
  const int pumpsBefore = run.frontEnd.pumps;
  EXPECT_EQ(run.click(fake.steps()), -1);
  EXPECT_FALSE(buttonVisible);
  EXPECT_TRUE(labelShown);
  EXPECT_EQ(labelText, "正在准备...");
  EXPECT_GT(run.frontEnd.pumps, pumpsBefore);

  // Without it: no 2003 PE checks; the button stays, disabled, and the label and report stay
  // hidden.
  testkit::TempWorkspace ws2;
  pipelinetest::writeFullWorkspace(ws2);
  ws2.remove("03PECORE");
  PipelineRun run2(ws2, BuildTarget::DiskInstall);
  FakeSteps fake2;
  EXPECT_EQ(run2.click(fake2.steps()), -1);
  // Multi-core support, the size check and the machine report go away with 03PECORE. capture03pe
  // is still called, so that step has to cope with a missing tree itself.
  EXPECT_EQ(fake2.calls,
            (Strings{"capture03pe", "injectNt6xScript", "captureNt6x", "mediaOutput"}));
  const WindowModel& w = run2.form->window();
  EXPECT_TRUE(w.control("Button1").visible);
  EXPECT_FALSE(w.control("Button1").enabled);
  EXPECT_FALSE(w.control("Label1").visible);
  EXPECT_FALSE(w.control("Memo1").visible);
  EXPECT_TRUE(w.control("GroupBox1").visible);
}

// Each row takes away one condition or a pair of them. 03PEMUC governs addMultiCoreSupport alone,
// the NT6 PECMD.INI governs both injectNt6xScript and captureNt6x, and capture03pe and mediaOutput
// run in every row.
TEST(Button1Click, StepsFollowTheirWorkspaceConditions) {
  struct Row {
    const char* name;
    Strings remove;
    Strings calls;
  };
  const Row rows[] = {
      {"no 03PEMUC",
       {"03PEMUC"},
       {"checkCoreSizes", "machineReport", "capture03pe", "injectNt6xScript", "captureNt6x",
        "mediaOutput"}},
      {"no NT6 script",
       {"NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI"},
       {"addMultiCoreSupport", "checkCoreSizes", "machineReport", "capture03pe", "mediaOutput"}},
      {"no scripts, no 03PECORE",
       {"03PECORE", "NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI"},
       {"capture03pe", "mediaOutput"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testkit::TempWorkspace ws;
    pipelinetest::writeFullWorkspace(ws);
    // The paths go before the form is made, so neither its setup nor the click ever sees them.
    for (const std::string& rel : r.remove) ws.remove(rel);
    PipelineRun run(ws, BuildTarget::DiskInstall);
    FakeSteps fake;
    EXPECT_EQ(run.click(fake.steps()), -1);
    EXPECT_EQ(fake.calls, r.calls);
  }
}

TEST(Button1Click, ClearsTheStateOfAnEarlierRunAndPassesOverEmptySteps) {
  testkit::TempWorkspace ws;
  pipelinetest::writeFullWorkspace(ws);
  PipelineRun run(ws, BuildTarget::DiskInstall);
  BuildState& state = run.form->state();
  // Values as a hidden U+ or UD run would leave them. A disk install asks no question that could
  // set them again, so what a step finds later shows whether the click cleared them.
  state.choices.UPlusHidden = state.choices.UPlusPlain = state.UdReady = true;
  state.choices.ModeNt6x = Nt6Packaging::AllBuiltIn;
  FakeSteps fake;
  bool cleared = false;
  // Looks from inside an early step, because the steps must already work with the cleared state; a
  // look after the click could not tell when the clearing happened.
  fake.actions["checkCoreSizes"] = [&](MainForm& f) {
    const BuildState& s = f.state();
    cleared = !s.choices.UPlusHidden && !s.choices.UPlusPlain && !s.UdReady &&
              s.choices.ModeNt6x == Nt6Packaging::Undecided;
  };
  // An empty step is not called but noted, and the steps after it still run. With mediaOutput
  // empty nothing in the fakes ends the run, so the single ending checked below comes from the
  // click itself.
  EXPECT_EQ(run.click(fake.steps({"machineReport", "mediaOutput"})), -1);
  EXPECT_TRUE(cleared);
  EXPECT_EQ(fake.calls, (Strings{"addMultiCoreSupport", "checkCoreSizes", "capture03pe",
                                 "injectNt6xScript", "captureNt6x"}));
  EXPECT_EQ(run.notes(), (Strings{"machineReport passed over", "mediaOutput passed over"}));
  EXPECT_EQ(run.endings(), 1u);
}

}  // namespace
}  // namespace keldan
