// The 2003 PE capture step with fake imagex and cacls: order of the work, the staging of the boot
// files, the layout choice, the put-backs and the reports.
#include "core03/pe03_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core03/pe03_choice.h"
#include "platform/files.h"
#include "tests/core03/core03_fixture.h"
#ifndef _WIN32
#include "tests/common/immutable.h"
#endif

namespace keldan {
namespace {

using core03test::FormOnWorkspace;
using core03test::golden;
using testkit::Recorded;

const std::string kWim = std::string("MSWIM\0\0\0", 8) + "fake image";

// Tool store contents for a run that reaches the capture. Both imagex names get the same fake, so
// the result does not depend on which build the host selects. Passing other bytes changes the
// image that the fake leaves behind.
std::map<std::string, std::string> rows(const std::string& wimBytes = kWim) {
  return {{"CACLS", core03test::fakeCacls()},
          {"MAGEX60X64", core03test::fakeImagex(wimBytes)},
          {"MAGEX60", core03test::fakeImagex(wimBytes)},
          {"BCDUJ", "bcd uj"}};
}

TEST(Capture03pePieces, CommandLineAndImagexBuild) {
  EXPECT_EQ(imagexCommandLine03pe("D:\\PEKIT~1\\", "D:\\PEKIT~1\\MYCD\\AXPE\\"),
            "\"D:\\PEKIT~1\\QIMPETEMP\\imagex.exe\" /capture \"D:\\PEKIT~1\\03PECORE\" "
            "\"D:\\PEKIT~1\\MYCD\\AXPE\\03PE.WIM\" \"QIM03PE\" /boot /compress maximum");
  EXPECT_STREQ(imagexResourceName(true), "MAGEX60X64");
  EXPECT_STREQ(imagexResourceName(false), "magex60");
}

TEST(Capture03pe, CapturesTheRewrittenScriptAndPutsEverythingBack) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  // Taken before the form exists, so the comparison at the end also covers anything the form's
  // construction changes.
  const auto before = testkit::snapshotTree(ws.root());
  FormOnWorkspace f(ws, testkit::toolStoreOf(rows()));
  testkit::checkTarget(*f.form, BuildTarget::SetupldrIso);
  f.form->state().CaptureSeconds = 1;

  EXPECT_EQ(testkit::exitCodeOfClose([&] { core03test::runCapture03pe(*f.form); }), -1);

  // The basic variant (no program package) was captured, without the BootPart driver.
  EXPECT_EQ(ws.read("CAPTURED.INI"), golden("pecmd_basic_plain.ini"));
  EXPECT_EQ(ws.read("MYCD/AXPE/03PE.WIM"), kWim);
  // Other tools may have been started earlier, so the capture is looked for as the last command.
  // The assertion on the next line keeps back() from being called on an empty list.
  const auto commands = f.frontEnd.texts(Recorded::Kind::Process);
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back(), imagexCommandLine03pe(f.root, f.root + "MYCD\\AXPE\\"));
  EXPECT_EQ(f.form->state().worker.command, commands.back());

  const WindowModel& w = f.form->window();
  EXPECT_EQ(w.control("Label1").caption, "正在创建MYCD\\AXPE\\03PE.WIM...");
  EXPECT_TRUE(w.control("Memo1").visible);
  EXPECT_TRUE(w.control("ProgressBar1").visible);
  // The choices make way for the progress view: no radio button or group box may stay visible once
  // the capture has started.
  for (const Control& c : w.controls()) {
    if (c.kind == ControlKind::RadioButton || c.kind == ControlKind::GroupBox) {
      EXPECT_FALSE(c.visible) << c.name;
    }
  }
  EXPECT_EQ(w.progress(), 100);
  // The elapsed-time line, then what the capture did: a tool that reports nothing captured the
  // whole tree.
  const std::vector<std::string>& memo = w.memoLines();
  // Without two lines, the index size() - 2 below would wrap around, because the size is unsigned.
  // A fatal assertion is therefore needed here.
  ASSERT_GE(memo.size(), 2u);
  const std::string timeLine = memo[memo.size() - 2];
  // Either the opening line or an elapsed-time line is accepted, so the result does not depend on
  // how fast the fake finishes. Searching backwards from position 0 makes rfind a prefix test,
  // which leaves the number of seconds open.
  EXPECT_TRUE(timeLine == "即将开始捕获03PECORE......" ||
              timeLine.rfind("捕获03PECORE已用时 ", 0) == 0)
      << timeLine;
  EXPECT_EQ(memo.back(), "捕获03PECORE：完整捕获");

  // Scripts and BootPart files are back; only the image, the capture copy and the scratch
  // folder's contents are new.
  auto diff = testkit::compareSnapshots(before, testkit::snapshotTree(ws.root()));
  // Differences are gathered first and asserted once, so a failure lists every stray path
  // together. Entries read like "added CAPTURED.INI", and anything that mentions QIMPETEMP is
  // ignored.
  std::vector<std::string> unexpected;
  for (const auto& d : diff)
    if (d.find("QIMPETEMP") == d.npos && d != "added MYCD/AXPE/03PE.WIM" &&
        d != "added CAPTURED.INI")
      unexpected.push_back(d);
  EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
}

// The empty tool store is part of the check: the run has to finish without asking for imagex. The
// memo still gets its opening line, but the label keeps its old caption because no image is being
// created.
TEST(Capture03pe, WithoutScriptNothingIsCapturedButBootPartGoesBack) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  ws.remove("03PECORE/WXPE/SYSTEM32/PECMD.INI");
  // Parked by an earlier step of this run.
  ws.write("QIMPETEMP/BOOTPART.EXE", "bootpart exe");
  ws.remove("03PECORE/WXPE/SYSTEM32/BOOTPART.EXE");
  FormOnWorkspace f(ws, testkit::emptyToolStore());
  const std::string label = f.form->window().control("Label1").caption;

  EXPECT_EQ(testkit::exitCodeOfClose([&] { core03test::runCapture03pe(*f.form); }), -1);
  EXPECT_TRUE(f.frontEnd.texts(Recorded::Kind::Process).empty());
  EXPECT_EQ(f.form->window().control("Label1").caption, label);
  EXPECT_EQ(f.form->window().memoLines().back(), "即将开始捕获03PECORE......");
  EXPECT_FALSE(ws.exists("MYCD/AXPE/03PE.WIM"));
  EXPECT_FALSE(ws.exists("QIMPETEMP/imagex.exe"));
  EXPECT_EQ(ws.read("03PECORE/WXPE/SYSTEM32/BOOTPART.EXE"), "bootpart exe");
}

// The workspace has no 03PECORE at all. Unlike the case with a core but no script, not even the
// opening memo line appears, and the front end receives no event of any kind.
TEST(Capture03pe, WithoutCoreNoReportLine) {
  testkit::TempWorkspace ws;
  ws.mkdir("MYCD/AXPE");
  ws.mkdir("QIMPETEMP");
  FormOnWorkspace f(ws, testkit::emptyToolStore());
  const auto memo = f.form->window().memoLines();
  EXPECT_EQ(testkit::exitCodeOfClose([&] { core03test::runCapture03pe(*f.form); }), -1);
  EXPECT_EQ(f.form->window().memoLines(), memo);
  EXPECT_TRUE(f.frontEnd.events.empty());
}

TEST(Capture03pe, ImageThatIsNotAWimIsReportedAfterThePutBacks) {
  // Two kinds of bad image: an empty file, and a file with content but without the MSWIM signature
  // at its start. Checking that the file exists, or that it is not empty, would let one of them
  // through.
  for (const std::string& wimBytes : {std::string(), std::string("not an image")}) {
    testkit::TempWorkspace ws;
    core03test::write03peWorkspace(ws);
    FormOnWorkspace f(ws, testkit::toolStoreOf(rows(wimBytes)));
    EXPECT_EQ(testkit::exitCodeOfClose([&] { core03test::runCapture03pe(*f.form); }), 1);
    EXPECT_EQ(f.frontEnd.texts(Recorded::Kind::Error), std::vector<std::string>{kNoValidWimText});
    // A failed capture must not leave the rewritten script in the core, or a later run would start
    // from a text that has already been edited.
    EXPECT_EQ(ws.read("03PECORE/WXPE/SYSTEM32/PECMD.INI"), golden("pecmd_workspace.ini"));
    EXPECT_EQ(ws.read("03PECORE/SYSTEM32/BOOTPART.EXE"), "bootpart exe");
  }
}

// imagex that exits with a failure counts as failed, even when it left a finished image under the
// name.
TEST(Capture03pe, AFailedExitCodeIsAFailedCaptureWhateverTheImage) {
  auto failing = rows();
  // The exit line is appended to the fake script, so the valid image is written first and the
  // failure comes afterwards. This separates the exit code check from the signature check, which
  // this image would pass.
  failing["MAGEX60X64"] = failing["MAGEX60"] = core03test::fakeImagex(kWim) + "exit 1\n";
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  FormOnWorkspace f(ws, testkit::toolStoreOf(failing));
  EXPECT_EQ(testkit::exitCodeOfClose([&] { core03test::runCapture03pe(*f.form); }), 1);
  EXPECT_EQ(f.frontEnd.texts(Recorded::Kind::Error), std::vector<std::string>{kNoValidWimText});
}

#ifndef _WIN32
// An earlier image whose folder cannot change cannot be set aside: the run ends with the
// undeletable-image message before imagex runs, and the image stays as it was.
TEST(Capture03pe, OldImageInAFolderThatCannotChangeEndsTheRunBeforeTheCapture) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  ws.write("MYCD/AXPE/03PE.WIM", "old image");
  FormOnWorkspace f(ws, testkit::toolStoreOf(rows()));
  // The old image has to be written before this, since a fixed folder accepts no new entries. The
  // object is declared after the workspace and so is destroyed before it, while the folder still
  // exists.
  testkit::Immutable fixed(ws.hostPath("MYCD/AXPE"));
  if (!fixed.ok()) GTEST_SKIP() << "no immutable flag on this file system";
  EXPECT_EQ(testkit::exitCodeOfClose([&] { core03test::runCapture03pe(*f.form); }), 1);
  EXPECT_TRUE(core03test::hasMessage(f.frontEnd, "因无法删除MYCD\\AXPE\\03PE.WIM,程序不能继续！"));
  // Other tools may have run by now, so the test does not demand an empty process list. It rules
  // out the capture itself through the /capture switch in the command.
  for (const std::string& command : f.frontEnd.texts(Recorded::Kind::Process))
    EXPECT_EQ(command.find("/capture"), std::string::npos) << command;
  EXPECT_EQ(ws.read("MYCD/AXPE/03PE.WIM"), "old image");
}
#endif

TEST(Capture03pe, ReadOnlyOldImageEndsTheRunBeforeAnyChange) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  ws.write("MYCD/AXPE/03PE.WIM", "old image");
  FormOnWorkspace f(ws, testkit::toolStoreOf(rows()));
  // A fatal assertion, because without the attribute the old image would simply be replaced, as in
  // OldImageIsReplaced, and the checks below would fail for the wrong reason.
  ASSERT_TRUE(platform::setAttributes(f.root + "MYCD\\AXPE\\03PE.WIM", platform::kAttrReadOnly));
  EXPECT_EQ(testkit::exitCodeOfClose([&] { core03test::runCapture03pe(*f.form); }), 1);
  EXPECT_TRUE(core03test::hasMessage(f.frontEnd, "因无法删除MYCD\\AXPE\\03PE.WIM,程序不能继续！"));
  EXPECT_EQ(ws.read("MYCD/AXPE/03PE.WIM"), "old image");
  EXPECT_EQ(ws.read("03PECORE/WXPE/SYSTEM32/BOOTPART.EXE"), "bootpart exe");
}

// The counterpart of the two refusals above: an ordinary old image does not stop the run, and the
// file afterwards holds exactly the new bytes, with nothing of the old content left.
TEST(Capture03pe, OldImageIsReplaced) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  ws.write("MYCD/AXPE/03PE.WIM", "old image");
  FormOnWorkspace f(ws, testkit::toolStoreOf(rows()));
  EXPECT_EQ(testkit::exitCodeOfClose([&] { core03test::runCapture03pe(*f.form); }), -1);
  EXPECT_EQ(ws.read("MYCD/AXPE/03PE.WIM"), kWim);
}

TEST(Capture03pe, ImagexLeftFromThisRunIsReused) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  ws.write("QIMPETEMP/imagex.exe", core03test::fakeImagex(kWim));
  // A file written by the test has no execute permission on POSIX systems, so the fake could not
  // be started from the scratch folder without this.
  std::filesystem::permissions(ws.hostPath("QIMPETEMP/imagex.exe"),
                               std::filesystem::perms::owner_all);
  auto only = rows();
  // With both imagex entries gone from the store, the copy in QIMPETEMP is the single source of
  // the tool. A run that tried to unpack it again would find nothing.
  only.erase("MAGEX60X64");
  only.erase("MAGEX60");
  FormOnWorkspace f(ws, testkit::toolStoreOf(only));
  EXPECT_EQ(testkit::exitCodeOfClose([&] { core03test::runCapture03pe(*f.form); }), -1);
  EXPECT_EQ(ws.read("MYCD/AXPE/03PE.WIM"), kWim);
}

TEST(Capture03pe, BootPartGoesBackAlsoWithAnNt6Tree) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  ws.mkdir("NT6XCORE/WINDOWS");
  FormOnWorkspace f(ws, testkit::toolStoreOf(rows()));
  EXPECT_EQ(testkit::exitCodeOfClose([&] { core03test::runCapture03pe(*f.form); }), -1);
  for (const char* folder : {"03PECORE/WXPE/SYSTEM32/", "03PECORE/SYSTEM32/"}) {
    EXPECT_EQ(ws.read(std::string(folder) + "BOOTPART.EXE"), "bootpart exe") << folder;
    EXPECT_EQ(ws.read(std::string(folder) + "BOOTPART.SYS"), "bootpart sys") << folder;
  }
  // The driver must not stay parked once both folders have it, or a later restore would still find
  // a backup to put away.
  EXPECT_FALSE(ws.exists("QIMPETEMP/BOOTPART.EXE"));
}

// With the SYSTEM32 folder, the boot store becomes "bcd uj" and the original is parked under
// QIMPETEMP with its relative path. Without the folder, "bcd original" stays in place and nothing
// is parked. The capture does not undo the swap itself, so the new store is still there when it
// returns.
TEST(Capture03pe, HiddenUPlusSwapsTheBootStoreOnlyWithTheSystem32Folder) {
  for (bool system32 : {true, false}) {
    testkit::TempWorkspace ws;
    core03test::write03peWorkspace(ws);
    if (!system32) ws.remove("03PECORE/SYSTEM32");
    FormOnWorkspace f(ws, testkit::toolStoreOf(rows()));
    f.form->state().choices.UPlusHidden = true;
    EXPECT_EQ(testkit::exitCodeOfClose([&] { core03test::runCapture03pe(*f.form); }), -1);
    EXPECT_EQ(ws.read("MYCD/AXPE/BCD"), system32 ? "bcd uj" : "bcd original");
    EXPECT_EQ(ws.exists("QIMPETEMP/MYCD/AXPE/BCD"), system32);
    // The BootPart driver stays in the core for the hidden variant.
    EXPECT_EQ(ws.read("03PECORE/WXPE/SYSTEM32/BOOTPART.EXE"), "bootpart exe");
  }
}

TEST(Capture03pe, HiddenUPlusWithNt6RemovesOnlyTheDriverCopiesOfTheRun) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  ws.mkdir("NT6XCORE/WINDOWS");
  ws.write("03PECORE/SYSTEM32/BOOTPART.SYS", "nt6 copy");
  FormOnWorkspace f(ws, testkit::toolStoreOf(rows()));
  f.form->state().choices.UPlusHidden = true;
  // The removal goes by this list of full paths, not by file name. The copy listed here is
  // deleted, while the files of the same name in WXPE\SYSTEM32 survive.
  f.form->state().bootPartCopies = {ws.winPath("03PECORE/SYSTEM32/BOOTPART.SYS")};
  EXPECT_EQ(testkit::exitCodeOfClose([&] { core03test::runCapture03pe(*f.form); }), -1);
  EXPECT_FALSE(ws.exists("03PECORE/SYSTEM32/BOOTPART.SYS"));
  // The 2003 PE's own driver files were not copies of this run: they stay.
  EXPECT_EQ(ws.read("03PECORE/WXPE/SYSTEM32/BOOTPART.EXE"), "bootpart exe");
  EXPECT_EQ(ws.read("03PECORE/WXPE/SYSTEM32/BOOTPART.SYS"), "bootpart sys");
}

TEST(Capture03pe, WithoutScriptAndWithNt6TreeLeavesTheDriverAlone) {
  // Nothing was parked: the put-back must not add a SYSTEM32 copy the workspace never had.
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  ws.remove("03PECORE/WXPE/SYSTEM32/PECMD.INI");
  ws.remove("03PECORE/SYSTEM32/BOOTPART.EXE");
  ws.remove("03PECORE/SYSTEM32/BOOTPART.SYS");
  ws.mkdir("NT6XCORE/WINDOWS");
  // Taken after the removals and the new NT6 folder, so those edits do not count as differences.
  // The comparison at the end allows none, not even in QIMPETEMP.
  const auto before = testkit::snapshotTree(ws.root());
  FormOnWorkspace f(ws, testkit::emptyToolStore());
  core03test::runCapture03pe(*f.form);
  EXPECT_FALSE(ws.exists("03PECORE/SYSTEM32/BOOTPART.EXE"));
  EXPECT_FALSE(ws.exists("03PECORE/SYSTEM32/BOOTPART.SYS"));
  EXPECT_EQ(testkit::compareSnapshots(before, testkit::snapshotTree(ws.root())),
            std::vector<std::string>{});
}

TEST(Stage03peLayout, BuiltInAndExternalMoves) {
  // Both answers lead to the Loader variant and differ in where the files go. With NT6XCORE there
  // is no question, so the "y" in the last row is never used and the variant is Basic.
  struct Case {
    const char* answers;
    bool nt6;
    Inject03Variant variant;
    bool asked;
  } cases[] = {
      {"y", false, Inject03Variant::Loader, true},
      {"n", false, Inject03Variant::Loader, true},
      {"y", true, Inject03Variant::Basic, false},
  };
  for (const Case& c : cases) {
    testkit::TempWorkspace ws;
    ws.writeAll({"MYCD/AXPE/IMGS/56M.DAT", "MYCD/AXPE/IMGS/FIRADISK.IMG",
                 "MYCD/AXPE/VBE/PXENET.LST", "MYCD/AXPE/PE_NVS/OUTPART.WIM",
                 "MYCD/AXPE/PE_NVS/NWIM/A.WIM", "MYCD/AXPE/PIC/LOGO.BMP",
                 "03PECORE/AXPE/PE_NVS/OLD.WIM", "QIMPETEMP/"});
    if (c.nt6) ws.mkdir("NT6XCORE");
    FormOnWorkspace f(ws, testkit::emptyToolStore(), c.answers);
    EXPECT_EQ(stage03peLayout(f.form->stepContext()), c.variant);
    auto questions = f.frontEnd.events;
    ASSERT_EQ(questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(questions[0].caption, "创建为全内置型03PE？");
      EXPECT_EQ(questions[0].text, builtInQuestionText());
      EXPECT_EQ(questions[0].style, 0x24u);
    }
    if (c.nt6) {
      EXPECT_TRUE(ws.exists("MYCD/AXPE/PE_NVS/OUTPART.WIM"));
    } else if (c.answers[0] == 'y') {
      // Helpers parked, package and pictures merged into the core.
      for (const char* rel : {"IMGS/56M.DAT", "IMGS/FIRADISK.IMG", "VBE/PXENET.LST"}) {
        EXPECT_TRUE(ws.exists(std::string("QIMPETEMP/MYCD/AXPE/") + rel)) << rel;
        EXPECT_FALSE(ws.exists(std::string("MYCD/AXPE/") + rel)) << rel;
      }
      // OLD.WIM was in the core before the run and the other files came from MYCD, so the move has
      // to merge into an existing PE_NVS folder instead of replacing it.
      for (const char* rel :
           {"PE_NVS/OUTPART.WIM", "PE_NVS/NWIM/A.WIM", "PE_NVS/OLD.WIM", "PIC/LOGO.BMP"})
        EXPECT_TRUE(ws.exists(std::string("03PECORE/AXPE/") + rel)) << rel;
      EXPECT_FALSE(ws.exists("MYCD/AXPE/PE_NVS"));
    } else {
      // The external layout moves the opposite way: the core's own AXPE folder is emptied into
      // MYCD, where OLD.WIM joins OUTPART.WIM. The boot helpers stay where they were.
      EXPECT_FALSE(ws.exists("03PECORE/AXPE"));
      EXPECT_TRUE(ws.exists("MYCD/AXPE/PE_NVS/OLD.WIM"));
      EXPECT_TRUE(ws.exists("MYCD/AXPE/PE_NVS/OUTPART.WIM"));
      EXPECT_TRUE(ws.exists("MYCD/AXPE/IMGS/56M.DAT"));
    }
  }
}

// The line breaks in this text are single carriage returns, not CR LF pairs. An editor or
// formatter that normalises them would change the dialog.
TEST(Stage03peLayout, QuestionText) {
  EXPECT_EQ(builtInQuestionText(),
            "\r\r全内置型PE的可靠性较高，内存需求相对高；\r外置型PE的启动速度略快，内存需求相对低。"
            "\r\r--------------------------------------\r\r"
            "点击“是(Y)”制作内置型Windows 03PE；\r\r点击“否(N)”制作外置型Windows 03PE；");
}

}  // namespace
}  // namespace keldan
