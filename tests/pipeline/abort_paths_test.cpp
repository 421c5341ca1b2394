// Every abort path of a build shows its message, then closes through the close-time restore, and
// the workspace is afterwards as it was before the click.
#include <gtest/gtest.h>

#include "app/main_form.h"
#include "corent6/nt6_choice.h"
#include "platform/stop_request.h"
#include "support/fileops.h"
#include "tests/pipeline/pipeline_fixture.h"

namespace keldan {
namespace {

using pipelinetest::FakeSteps;
using pipelinetest::PipelineRun;
using pipelinetest::Strings;

const char* const kUPlusMessage =
    "\r\n\r\nU+驱动文件被不恰当地精简，\r\n\r\n所得ISO U+后。将不能取得外置程序！\r\n\r\n";

// Presets that park what they can: network files, BOOTFIX.BIN through U+.
std::string settings(const char* hidden) {
  return std::string("[PRESET]\r\nRemove network support=Y\r\nSupport U+=Y\r\nHigh-End Hidden=") +
         hidden +
         "\r\n[RNS_FileList]\r\nNT6XCORE\\WINDOWS\\SYSTEM32\\drivers\\foo.sys=F\r\n"
         "NT6XCORE\\WINDOWS\\SYSTEM32\\netcfg=D\r\n";
}

// The full workspace with network files to park and the presets above.
void writeParkingWorkspace(testkit::TempWorkspace& ws, const char* hidden) {
  pipelinetest::writeFullWorkspace(ws);
  ws.remove("8PE_EFI");  // the UEFI moves are never undone
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/drivers/foo.sys", "foo");
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/netcfg/net.inf", "net");
  ws.write("SETTING.INI", settings(hidden));
}

// A step that fails as the core checks do: its message, then the close.
std::function<void(MainForm&)> failingStep(const std::string& text) {
  return [text](MainForm& form) {
    form.message(text);
    form.close();
  };
}

TEST(AbortPaths, CloseThroughTheRestoreAndLeaveTheWorkspaceAsBefore) {
  struct Row {
    const char* name;
    BuildTarget target;
    const char* hidden;  // High-End Hidden preset
    std::function<void(testkit::TempWorkspace&)> prepare;
    const char* failingStepName;  // nullptr: the pipeline's own check fails
    std::string message;
  };
  const std::string ud3 = kKnownIsoOutputs[2];
  const Row rows[] = {
      {"hidden U+ without BOOTPT64.SYS", BuildTarget::BootmgrIso, "Y",
       [](testkit::TempWorkspace& ws) { ws.remove("NT6XCORE/WINDOWS/SYSTEM32/BOOTPT64.SYS"); },
       nullptr, kUPlusMessage},
      {"UD image in use", BuildTarget::UdDisk, "Y",
       [ud3](testkit::TempWorkspace& ws) {
         ws.write(ud3, "image");
         ws.write(ud3 + ".bak/" + ud3 + "/busy", "busy");  // the backup cannot be made
       },
       nullptr,
       "\r\n\r\n" + ud3 + "或其备份文件正被使用中！\r\n\r\n请停止使用后再尝试运行本程序。\r\n\r\n"},
      {"core check after hidden U+ (BOOTMGR at the CD root, driver copies)",
       BuildTarget::BootmgrIso, "Y", nullptr, "checkCoreSizes", "D盘可用空间太少啦！"},
      {"packaging choice after hidden U+", BuildTarget::SetupldrIso, "Y", nullptr, "neizhint6wim",
       "NT6XCORE被过度精简！是否继续？"},
      {"capture after plain U+", BuildTarget::Grub4dosIso, "N", nullptr, "capture03pe",
       "capture failed"},
      {"NT6 script of a disk install", BuildTarget::DiskInstall, "N", nullptr, "injectNt6xScript",
       "script failed"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testkit::TempWorkspace ws;
    writeParkingWorkspace(ws, r.hidden);
    if (r.prepare) r.prepare(ws);
    const testkit::Snapshot before = testkit::snapshotTree(ws.root());

    PipelineRun run(ws, r.target);
    FakeSteps fake;
    bool parkedBeforeFailure = false;
    if (r.failingStepName) {
      fake.actions[r.failingStepName] = [&, r](MainForm& form) {
        parkedBeforeFailure = ws.isFile("QIMPETEMP/NT6XCORE/WINDOWS/SYSTEM32/drivers/foo.sys");
        failingStep(r.message)(form);
      };
    }
    EXPECT_EQ(run.click(fake.steps()), 1);
    if (r.failingStepName) {
      EXPECT_TRUE(parkedBeforeFailure);
    }
    EXPECT_EQ(run.messages(), Strings{r.message});
    // The message, then the close: the restore starts the removal of the scratch folder.
    const Strings kinds = run.frontEnd.kinds();
    const Strings tail = {"message", "process", "closed"};
    ASSERT_GE(kinds.size(), tail.size());
    EXPECT_EQ(Strings(kinds.end() - tail.size(), kinds.end()), tail);
    EXPECT_EQ(run.endings(), 0u);
    EXPECT_EQ(pipelinetest::differencesAfterClose(ws, before), Strings{});
  }
}

// Hidden U+ with the all-built-in NT6 packaging, then "No" at the NT6 over-trim question: what the
// packaging moved into NT6XCORE\AXPE (the NT6X folder, the programs of PE_NVS) goes home, and no
// emptied folder stays behind in the NT6 tree.
TEST(AbortPaths, AllBuiltInNt6LayoutComesBackAfterAnOverTrimNo) {
  testkit::TempWorkspace ws;
  pipelinetest::writeFullWorkspace(ws);
  ws.remove("8PE_EFI");  // the UEFI moves are never undone
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/config/system", "hive");
  ws.writeAll({"MYCD/AXPE/NT6X/BOOT.SDI", "MYCD/AXPE/NT6X/PELOAD", "MYCD/AXPE/NT6X/EXTRA.DAT",
               "MYCD/AXPE/PE_NVS/NWIM/A.WIM", "MYCD/AXPE/PE_NVS/PIC/B.JPG",
               "MYCD/AXPE/PE_NVS/SWIM/256MB+/EXTEND.WIM"});
  ws.write("SETTING.INI",
           "[PRESET]\r\nSupport U+=Y\r\nHigh-End Hidden=Y\r\nAll-built-in NT6X PE=Y\r\n");
  const testkit::Snapshot before = testkit::snapshotTree(ws.root());

  PipelineRun run(ws, BuildTarget::BootmgrIso);
  FakeSteps fake;
  bool movedIn = false;
  fake.actions["neizhint6wim"] = [](MainForm& form) {
    form.state().choices.ModeNt6x = neizhint6wim(form.stepContext());
  };
  fake.actions["checkCoreSizes"] = [&](MainForm& form) {
    movedIn = ws.isFile("NT6XCORE/AXPE/PE_NVS/NWIM/A.WIM");
    form.close();  // "No" at the NT6 over-trim question
  };
  EXPECT_EQ(run.click(fake.steps()), 1);
  EXPECT_TRUE(movedIn);
  EXPECT_EQ(run.form->state().choices.ModeNt6x, Nt6Packaging::AllBuiltIn);
  EXPECT_EQ(pipelinetest::differencesAfterClose(ws, before), Strings{});
}

// A stop request (a signal) at any moment of a build takes the close path: the restore runs, the
// workspace is as before, no box is shown for what the stop caused, and the exit code is the
// request's.
TEST(AbortPaths, StopRequestClosesThroughTheRestoreWithItsExitCode) {
  struct Row {
    const char* step;  // the step during which the request comes
    int exitCode;
    bool stepFailsAfter;  // the step then reports its tool's failure (the stop killed it)
  };
  const Row rows[] = {
      {"neizhint6wim", platform::kStopExitInterrupt, false},
      {"addMultiCoreSupport", platform::kStopExitTerminate, false},
      {"checkCoreSizes", platform::kStopExitHangUp, false},
      {"capture03pe", platform::kStopExitInterrupt, true},
      {"captureNt6x", platform::kStopExitTerminate, true},
      {"mediaOutput", platform::kStopExitHangUp, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.step);
    testkit::TempWorkspace ws;
    writeParkingWorkspace(ws, "Y");
    const testkit::Snapshot before = testkit::snapshotTree(ws.root());

    platform::clearStopRequest();
    PipelineRun run(ws, BuildTarget::UdDisk);
    FakeSteps fake;
    fake.actions[r.step] = [&r](MainForm& form) {
      platform::requestStop(r.exitCode);
      if (r.stepFailsAfter) form.fail("the tool left no image");
      form.pumpMessages();
    };
    EXPECT_EQ(run.click(fake.steps()), r.exitCode);
    platform::clearStopRequest();
    EXPECT_TRUE(run.closed());
    EXPECT_EQ(run.messages(), Strings{});
    EXPECT_EQ(run.frontEnd.texts(testkit::Recorded::Kind::Error), Strings{});
    EXPECT_EQ(pipelinetest::differencesAfterClose(ws, before), Strings{});
  }
}

}  // namespace
}  // namespace keldan
