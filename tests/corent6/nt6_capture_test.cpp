// The NT6 capture with a fake imagex: the imagex build, the report and estimate, the command
// line, what the image holds, the restores, and a capture that leaves no image.
#include <gtest/gtest.h>

#include "app/main_form.h"
#include "corent6/nt6_capture.h"
#include "corent6/nt6_capture_plan.h"
#include "corent6/nt6_choice.h"
#include "corent6/nt6_inject.h"
#include "sysinfo/windows_version.h"
#include "platform/files.h"
#include "tests/common/form_kit.h"
#include "tests/common/immutable.h"
#include "tests/corent6/nt6_fixture.h"

namespace keldan {
namespace {

using namespace testkit;

// Runs the NT6 script step and then the capture on temporary workspaces, where a shell script
// plays imagex and writes an image that the tests can split again. CaptureRun prepares workspace,
// form and processor figures, and the tests vary the packaging mode, the tool or an earlier image.
// The script step has to run before the capture, because the capture packs the tree as that step
// left it and then undoes the changes. Results are read from the image, the recorded front-end
// events, the memo lines and the tree.
const char* const kWim = "MYCD/AXPE/NT6X/NT6X.WIM";

// The form is declared last, so it is destroyed before the front end and the workspace it was made
// from.
struct CaptureRun {
  TempWorkspace ws;
  RecordingFrontEnd fe;
  std::unique_ptr<MainForm> form;

  CaptureRun(const Nt6TreeOptions& options, BuildTarget target,
             std::map<std::string, std::string> rows = fakeToolRows(),
             const std::string& answers = "")
      : fe(answers) {
    writeNt6Workspace(ws, options);
    form = makeForm(fe, ws, toolStoreOf(std::move(rows)));
    // The trailing backslash matters: the capture command appends NT6X\NT6X.WIM directly to this
    // folder.
    form->state().AxpeDir = ws.winPath(R"(MYCD\AXPE\)");
    testkit::checkTarget(*form, target);
    // Figures of a machine report, so that the estimate is small and known.
    BuildState& s = form->state();
    s.processor.known = true;
    s.processor.mhz = 3000;
    s.processor.count = 1;
    s.processor.factor = 1.0;
    s.processor.featureText = "MMX SSE SSE2";
  }
  // Follows the Windows the test runs on, so expected estimates hold for both imagex builds.
  int speedConstant() const { return nt6ImagexFor(sysinfo::is64BitWindows()).speedConstant; }
};

TEST(Nt6Capture, UdExternalCapturesTheGeneratedScriptAndRestores) {
  Nt6TreeOptions options;
  options.sysWow64 = true;
  CaptureRun run(options, BuildTarget::UdDisk);
  run.form->state().choices.ModeNt6x = Nt6Packaging::External;
  run.ws.write("QIMPETEMP/imagex.exe", "imagex 6.0 of the 2003 PE");
  // Taken before the script step, because that step changes PECMD.INI and adds the UD tool files.
  // The comparison at the end therefore covers the undoing of that step as well as of the capture.
  const Snapshot treeBefore = snapshotTree(run.ws.hostPath("NT6XCORE"));

  runInjectNt6xScript(*run.form);
  runCaptureNt6x(*run.form);

  const FakeImage image = readFakeImage(run.ws.read(kWim));
  ASSERT_TRUE(image.valid);
  EXPECT_EQ(image.script, goldenBytes("ud_external_syswow64.ini"));
  // The newline in the pattern ties the match to the end of a listed path, so a longer file name
  // cannot satisfy it.
  EXPECT_NE(image.files.find("./WINDOWS/SYSWOW64/TQ8UDTOOL.EXE\n"), std::string::npos);
  EXPECT_NE(image.files.find("./WINDOWS/SYSWOW64/TQ8UDLOAD7.INI\n"), std::string::npos);

  // The 6.2 build replaced the 2003 PE's imagex and ran with the fixed command line.
  EXPECT_EQ(run.ws.read("QIMPETEMP/imagex.exe"), fakeToolRows()["MAGEXX64"]);
  const auto commands = run.fe.texts(Recorded::Kind::Process);
  // Both imagex rows hold the same script, so this comparison holds whichever build was chosen.
  ASSERT_FALSE(commands.empty());
  // Other tools may have been started earlier; the capture has to be the last process.
  EXPECT_EQ(commands.back(), nt6CaptureCommand(run.form->workRoot(), run.form->state().AxpeDir));
  EXPECT_EQ(run.form->state().worker.command, commands.back());

  EXPECT_TRUE(compareSnapshots(treeBefore, snapshotTree(run.ws.hostPath("NT6XCORE"))).empty());
  EXPECT_FALSE(run.ws.exists("QIMPETEMP/PECMD.INI"));
  EXPECT_EQ(run.form->window().progress(), 100);
}

TEST(Nt6Capture, ReportAndEstimateFromTheMeasuredTree) {
  CaptureRun run({}, BuildTarget::DiskInstall);
  // Three MiB outweigh the few small files of the workspace, so the report line still rounds to
  // 3.0MB.
  run.ws.write("NT6XCORE/WINDOWS/SYSTEM32/BIG.DLL", std::string(3 * 1048576, 'b'));
  run.form->state().processor.count = 2;
  runInjectNt6xScript(*run.form);
  runCaptureNt6x(*run.form);

  const auto& memo = run.form->window().memoLines();
  ASSERT_GE(memo.size(), 6u);
  EXPECT_EQ(memo[0], "CPU指令集：MMX SSE SSE2");
  EXPECT_EQ(memo[1], "");
  EXPECT_EQ(memo[2], "");
  EXPECT_EQ(memo[3], "NT6XCORE大小：3.0MB");
  EXPECT_EQ(memo[4], "");
  // 0.0795 * 3145728 bytes / 115 / 1.68 / 3000 MHz is about 0.43, and about 0.50 with the constant
  // 100, so less than one second remains for either build.
  EXPECT_EQ(memo[5], "捕获NT6XCORE约耗时 0 秒");
  // The factor was preset to 1.0; the capture replaces it with the one for two processors.
  EXPECT_DOUBLE_EQ(run.form->state().processor.factor, 1.68);
  EXPECT_EQ(run.form->state().CaptureSeconds, 0);
}

TEST(Nt6Capture, GathersProcessorFiguresAndMeasuresTheTreeAfresh) {
  CaptureRun run({}, BuildTarget::DiskInstall);
  run.ws.write("NT6XCORE/WINDOWS/SYSTEM32/BIG.DLL", std::string(3 * 1048576, 'b'));
  BuildState& s = run.form->state();
  // Unknown figures make the capture call the gatherer passed below; with known figures, as
  // CaptureRun sets them, no gatherer is needed.
  s.processor.known = false;
  s.processor.mhz = 0;
  s.sizes.known = true;
  s.sizes.sizeNt6x = 8000000;  // a figure of the core-size check, stale by now: it must not be used
  int gathered = 0;
  runInjectNt6xScript(*run.form);
  runCaptureNt6x(*run.form, [&](ProcessorFigures& p) {
    ++gathered;
    p.mhz = 1000;
    p.count = 2;
    p.factor = 1.0;
    p.featureText = "SSE2";
    p.known = true;
  });
  EXPECT_EQ(gathered, 1);
  // The real tree gives about 1.29 with the constant 115 and 1.49 with 100, so 1 second; the stale
  // 8000000 bytes give about 3.29 or 3.79, so 3 seconds. The gatherer's factor 1.0 does not
  // appear, since two processors turn it into 1.68.
  const int expected = static_cast<int>(0.0795 * 3 * 1048576 / run.speedConstant() / 1.68 / 1000);
  const int stale = static_cast<int>(0.0795 * 8000000 / run.speedConstant() / 1.68 / 1000);
  // If both sizes led to the same number, the next check could not tell which one the capture
  // used.
  ASSERT_NE(expected, stale);
  EXPECT_EQ(s.CaptureSeconds, expected);
  const auto& memo = run.form->window().memoLines();
  EXPECT_EQ(memo[0], "CPU指令集：SSE2");
  EXPECT_EQ(memo[3], "NT6XCORE大小：3.0MB");
  EXPECT_EQ(memo[5], "捕获NT6XCORE约耗时 " + std::to_string(expected) + " 秒");
}

TEST(Nt6Capture, AllBuiltInKeepsOnlyBootFilesAndTheNewImageOnTheMedium) {
  CaptureRun run({}, BuildTarget::UdDisk, fakeToolRows(), "y");
  // The choice step must run first here: it records the mode that the later steps read and moves
  // the packages into the tree.
  runNeizhint6wim(*run.form);
  ASSERT_EQ(run.form->state().choices.ModeNt6x, Nt6Packaging::AllBuiltIn);
  runInjectNt6xScript(*run.form);
  runCaptureNt6x(*run.form);

  const FakeImage image = readFakeImage(run.ws.read(kWim));
  ASSERT_TRUE(image.valid);
  EXPECT_EQ(image.script, goldenBytes("ud_all_built_in.ini"));
  EXPECT_NE(image.files.find("./AXPE/NT6X/OUTPART.INI\n"), std::string::npos);
  EXPECT_NE(image.files.find("./AXPE/PE_NVS/NWIM/A.WIM\n"), std::string::npos);

  Snapshot nt6x = snapshotTree(run.ws.hostPath("MYCD/AXPE/NT6X"));
  std::vector<std::string> names;
  for (const auto& entry : nt6x) names.push_back(entry.first);
  // The full list is compared, so an OUTPART.INI or PROGS entry left on the medium would fail as
  // well.
  EXPECT_EQ(names, (std::vector<std::string>{"BOOT.SDI", "NT6X.WIM", "PELOAD"}));
  // The program packages are back on the medium; the NT6X folder stays in the tree.
  EXPECT_TRUE(run.ws.isFile("MYCD/AXPE/PE_NVS/NWIM/A.WIM"));
  EXPECT_TRUE(run.ws.isFile("MYCD/AXPE/PE_NVS/SWIM/256MB+/EXTEND.WIM"));
  EXPECT_FALSE(run.ws.exists("NT6XCORE/AXPE/PE_NVS"));
  EXPECT_TRUE(run.ws.isFile("NT6XCORE/AXPE/NT6X/OUTPART.INI"));
  EXPECT_EQ(run.ws.read("NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI"), nt6WorkspaceScript());
}

TEST(Nt6Capture, NoImageIsReportedAfterTheRestores) {
  // The first script exits with 0 and writes nothing. The second also exits with 0 but writes the
  // word broken to the WIM path, after sed has turned a path like Z:\a\b into /a/b. Neither an
  // exit code of 0 nor the mere presence of a file may count as a capture.
  for (const char* imagex : {"#!/bin/sh\nexit 0\n",
                             "#!/bin/sh\necho broken > \"$(printf '%s' \"$3\" | "
                             "sed -e 's/^[A-Za-z]://' -e 's/\\\\/\\//g')\"\n"}) {
    auto rows = fakeToolRows();
    rows["MAGEXX64"] = rows["MAGEX62"] = imagex;
    CaptureRun run({}, BuildTarget::UdDisk, rows);
    run.form->state().choices.ModeNt6x = Nt6Packaging::External;
    const Snapshot treeBefore = snapshotTree(run.ws.hostPath("NT6XCORE"));
    runInjectNt6xScript(*run.form);
    const int code = exitCodeOfClose([&] { runCaptureNt6x(*run.form); });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(run.fe.texts(Recorded::Kind::Error), std::vector<std::string>{nt6NoImageText()});
    EXPECT_TRUE(compareSnapshots(treeBefore, snapshotTree(run.ws.hostPath("NT6XCORE"))).empty());
  }
}

// imagex that exits with a failure counts as failed, even when a finished image stands under the
// name: only exit code 0 and an image of this run make a capture.
TEST(Nt6Capture, AFailedExitCodeIsAFailedCaptureWhateverTheImage) {
  auto rows = fakeToolRows();
  // The appended line runs after the image has been written completely, so only the exit code
  // tells this run from a good one.
  rows["MAGEXX64"] = rows["MAGEX62"] = rows["MAGEXX64"] + "exit 1\n";
  CaptureRun run({}, BuildTarget::DiskInstall, rows);
  run.ws.write(kWim, "an old image");
  runInjectNt6xScript(*run.form);
  EXPECT_EQ(exitCodeOfClose([&] { runCaptureNt6x(*run.form); }), 1);
  EXPECT_EQ(run.fe.texts(Recorded::Kind::Error), std::vector<std::string>{nt6NoImageText()});
}

// An earlier image that cannot be set aside (read-only, or its folder cannot change) would stand
// under the name after a failed capture: the build stops before imagex runs, naming the image,
// and the close puts the parked script back.
TEST(Nt6Capture, AnEarlierImageThatCannotBeSetAsideStopsBeforeTheCapture) {
  for (const bool immutableFolder : {false, true}) {
    SCOPED_TRACE(immutableFolder ? "immutable folder" : "read-only image");
    CaptureRun run({}, BuildTarget::DiskInstall);
    run.ws.write(kWim, "an old image");
    const std::string script = run.ws.read("NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI");
    // Declared after the run, so even on an early exit from the loop body it is destroyed before
    // the workspace is.
    std::unique_ptr<Immutable> fixed;
    if (immutableFolder) {
      fixed = std::make_unique<Immutable>(run.ws.hostPath("MYCD/AXPE/NT6X"));
      if (!fixed->ok()) continue;  // no immutable flag here
    } else {
      ASSERT_TRUE(platform::setAttributes(run.ws.winPath(kWim), platform::kAttrReadOnly));
    }
    runInjectNt6xScript(*run.form);
    EXPECT_EQ(exitCodeOfClose([&] { runCaptureNt6x(*run.form); }), 1);
    EXPECT_EQ(run.fe.texts(Recorded::Kind::Message),
              std::vector<std::string>{R"(因无法删除MYCD\AXPE\NT6X\NT6X.WIM,程序不能继续！)"});
    // Other tools may run before the stop, so each recorded command is searched for the capture
    // switch instead of expecting no process at all.
    for (const std::string& command : run.fe.texts(Recorded::Kind::Process))
      EXPECT_EQ(command.find("/capture"), std::string::npos) << command;
    fixed.reset();
    EXPECT_EQ(run.ws.read(kWim), "an old image");
    EXPECT_EQ(run.ws.read("NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI"), script);
  }
}

TEST(Nt6Capture, OldImageIsReplaced) {
  CaptureRun run({}, BuildTarget::DiskInstall);
  run.ws.write(kWim, "an old image");
  runInjectNt6xScript(*run.form);
  runCaptureNt6x(*run.form);
  // The old text lacks the head that readFakeImage looks for, so a valid result can only come from
  // the new capture.
  EXPECT_TRUE(readFakeImage(run.ws.read(kWim)).valid);
}

}  // namespace
}  // namespace keldan
