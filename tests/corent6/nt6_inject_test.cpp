// The NT6 start-up script step on small workspaces: parking, the generated script, the UD files,
// and the layout failure.
#include <gtest/gtest.h>

#include "app/main_form.h"
#include "corent6/nt6_inject.h"
#include "corent6/nt6_restore.h"
#include "platform/codepage.h"
#include "support/script_text.h"
#include "tests/common/form_kit.h"
#include "tests/corent6/nt6_fixture.h"

namespace keldan {
namespace {

using namespace testkit;

const char* const kScript = "NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI";
const char* const kParked = "QIMPETEMP/PECMD.INI";

// The form is declared last so that it is destroyed first, before the front end and the workspace
// it was made from.
struct InjectRun {
  TempWorkspace ws;
  RecordingFrontEnd fe;
  std::unique_ptr<MainForm> form;

  // The workspace is written before the form is made on it, and target and mode are then set on
  // the finished form. A test that needs a missing tool passes its own rows in place of the full
  // fake set.
  InjectRun(const Nt6TreeOptions& options, BuildTarget target, Nt6Packaging mode,
            std::map<std::string, std::string> rows = fakeToolRows()) {
    writeNt6Workspace(ws, options);
    form = makeForm(fe, ws, toolStoreOf(std::move(rows)));
    testkit::checkTarget(*form, target);
    form->state().choices.ModeNt6x = mode;
  }
};

TEST(Nt6Inject, UdExternalPlacesToolAndLoaderInSystemFolder) {
  // One flag drives both passes: it selects the golden script and the folder that must receive the
  // two UD files, while the other folder must not get the tool.
  for (bool sysWow64 : {true, false}) {
    Nt6TreeOptions options;
    options.sysWow64 = sysWow64;
    InjectRun run(options, BuildTarget::UdDisk, Nt6Packaging::External);
    runInjectNt6xScript(*run.form);

    EXPECT_EQ(run.ws.read(kScript),
              goldenBytes(sysWow64 ? "ud_external_syswow64.ini" : "ud_external_system32.ini"));
    // Parking must keep the original bytes, since the generated script has by now taken their
    // place at kScript.
    EXPECT_EQ(run.ws.read(kParked), nt6WorkspaceScript());
    // The token's "\system32\" names the existing SYSTEM32 folder (letter case is ignored).
    const std::string folder =
        sysWow64 ? "NT6XCORE/WINDOWS/SYSWOW64/" : "NT6XCORE/WINDOWS/SYSTEM32/";
    const std::string other =
        sysWow64 ? "NT6XCORE/WINDOWS/SYSTEM32/" : "NT6XCORE/WINDOWS/SYSWOW64/";
    EXPECT_EQ(run.ws.read(folder + "TQ8UDTOOL.EXE"), kFakeUdTool);
    // The expected text is UTF-8 in this source, but the file on disk must be CP936 with CRLF line
    // ends, so it is converted before the byte comparison.
    EXPECT_EQ(run.ws.read(folder + "TQ8UDLOAD7.INI"),
              platform::utf8ToCp936("[Readme]\r\n[Base]\r\nDriver=X\r\n[Filelist]\r\n"
                                    "0=/NT6XOUT.ISO@0@E\r\n[TXT]\r\n"
                                    "txtstly=#0xFFFFFF L438 T250 R800 B420 $18\r\n"
                                    "0=外置软件包。\r\n[OtherCommand]\r\n"));
    EXPECT_FALSE(run.ws.exists(other + "TQ8UDTOOL.EXE"));
    EXPECT_EQ(run.form->window().control("Label1").caption, R"(创建MYCD\AXPE\NT6X\NT6X.WIM...)");
    // The access-rights repair ran on NT6XCORE before anything else.
    const auto commands = run.fe.texts(Recorded::Kind::Process);
    // Fatal on purpose: reading commands[0] from an empty list would be undefined.
    ASSERT_FALSE(commands.empty());
    EXPECT_NE(commands[0].find("NT6XCORE"), std::string::npos);
  }
}

TEST(Nt6Inject, NoUdFilesOtherwise) {
  InjectRun run({}, BuildTarget::DiskInstall, Nt6Packaging::Undecided);
  runInjectNt6xScript(*run.form);
  EXPECT_EQ(run.ws.read(kScript), goldenBytes("disk_install.ini"));
  EXPECT_FALSE(run.ws.exists("NT6XCORE/WINDOWS/SYSTEM32/TQ8UDTOOL.EXE"));
  EXPECT_FALSE(run.ws.exists("NT6XCORE/WINDOWS/SYSTEM32/TQ8UDLOAD7.INI"));
}

TEST(Nt6Inject, LayoutFailureClosesBeforeParking) {
  InjectRun run({}, BuildTarget::BootmgrIso, Nt6Packaging::Undecided);
  ScriptLines lines = splitLines(nt6WorkspaceScript());
  // Removing two lines moves the block from index 3 to index 1. The lowest start the layout rule
  // accepts is 2, so the markers are intact and only their position is wrong.
  lines.erase(lines.begin(), lines.begin() + 2);  // the block now starts at index 1
  const std::string broken = joinLinesCrLf(lines);
  // This has to follow the construction of run, which writes a well-formed script to the same
  // path.
  run.ws.write(kScript, broken);

  const int code = exitCodeOfClose([&] { runInjectNt6xScript(*run.form); });
  EXPECT_EQ(code, 1);
  const auto messages = run.fe.texts(Recorded::Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], nt6LayoutFailureText(run.form->workRoot()));
  // The broken script is still in place and no parked copy exists, so the step stopped before its
  // first change to either file.
  EXPECT_EQ(run.ws.read(kScript), broken);
  EXPECT_FALSE(run.ws.exists(kParked));
}

TEST(Nt6Inject, FailedUdUnpackLeavesTheTreeAsFound) {
  auto rows = fakeToolRows();
  // Without this row the UD tool cannot be unpacked, which is the failure under test.
  rows.erase("TQ8UDTOOL");
  InjectRun run({}, BuildTarget::UdDisk, Nt6Packaging::External, rows);
  // Taken after the fixture is built, so a difference can only come from the step itself. It
  // covers NT6XCORE alone; a parked copy under QIMPETEMP would not show up here.
  const Snapshot before = snapshotTree(run.ws.hostPath("NT6XCORE"));
  const int code = exitCodeOfClose([&] { runInjectNt6xScript(*run.form); });
  EXPECT_EQ(code, 1);
  // This failure is recorded as an error, while a layout failure is recorded as a message.
  EXPECT_EQ(run.fe.texts(Recorded::Kind::Error).size(), 1u);
  EXPECT_TRUE(compareSnapshots(before, snapshotTree(run.ws.hostPath("NT6XCORE"))).empty());
}

}  // namespace
}  // namespace keldan

namespace keldan {
namespace {

using namespace testkit;

TEST(Nt6Inject, FailedParkNeverOverwritesTheWorkspaceScript) {
  InjectRun run({}, BuildTarget::DiskInstall, Nt6Packaging::Undecided);
  // Writing a file below this path turns PECMD.INI into a non-empty folder, so no script can be
  // parked under that name.
  run.ws.write("QIMPETEMP/PECMD.INI/IN.TXT", "a folder where the parked script would go");
  const int code = exitCodeOfClose([&] { runInjectNt6xScript(*run.form); });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(run.fe.texts(Recorded::Kind::Error),
            std::vector<std::string>{"无法暂存" + run.form->workRoot() +
                                     R"(NT6XCORE\WINDOWS\SYSTEM32\PECMD.INI，不能继续安装！)"});
  // With nothing parked, this is the only copy of the user's script, and overwriting it would lose
  // it for good.
  EXPECT_EQ(run.ws.read("NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI"), nt6WorkspaceScript());
}

TEST(Nt6Restore, KeepsTheScriptWhenNothingWasParked) {
  TempWorkspace ws;
  writeNt6Workspace(ws);
  // Together with the removal below, this imitates a build that moved NWIM into the NT6 tree; the
  // restore has to bring it back.
  ws.write("NT6XCORE/AXPE/PE_NVS/NWIM/A.WIM", "moved in");
  ws.remove("MYCD/AXPE/PE_NVS/NWIM");
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/TQ8UDLOAD7.INI", "ini");
  restoreAfterNt6Capture(ws.winPath());
  EXPECT_EQ(ws.read("NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI"), nt6WorkspaceScript());
  EXPECT_FALSE(ws.exists("NT6XCORE/WINDOWS/SYSTEM32/TQ8UDLOAD7.INI"));
  EXPECT_FALSE(ws.exists("NT6XCORE/AXPE/PE_NVS"));
  EXPECT_EQ(ws.read("MYCD/AXPE/PE_NVS/NWIM/A.WIM"), "moved in");
  // OUTPART.WIM sits beside the returned NWIM folder and must survive the merge into PE_NVS.
  EXPECT_TRUE(ws.isFile("MYCD/AXPE/PE_NVS/OUTPART.WIM"));
}

// The all-built-in packaging took an NT6X folder that held only the two boot files: once they
// are back on the medium the emptied folders go, and a folder with content stays.
TEST(Nt6Restore, EmptiedNt6xFolderDoesNotStayInTheTree) {
  TempWorkspace ws;
  writeNt6Workspace(ws);
  ws.mkdir("NT6XCORE/AXPE/NT6X");
  restoreAfterNt6Capture(ws.winPath());
  // Checking the parent shows that cleanup climbs: NT6X goes first, which leaves AXPE empty, and
  // then AXPE goes too.
  EXPECT_FALSE(ws.exists("NT6XCORE/AXPE"));

  // The write creates both folders again, and a second restore on the same workspace must now stop
  // at the file.
  ws.write("NT6XCORE/AXPE/NT6X/OUTPART.INI", "kept");
  restoreAfterNt6Capture(ws.winPath());
  EXPECT_EQ(ws.read("NT6XCORE/AXPE/NT6X/OUTPART.INI"), "kept");
}

}  // namespace
}  // namespace keldan
