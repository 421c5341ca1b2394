// The scratch-folder reset: its removal command, the bounded wait, and the put-back of what an
// earlier run left parked before the old folder goes.
#include <gtest/gtest.h>

#include "app/main_form.h"
#include "pipeline/scratch_reset.h"
#include "tests/pipeline/pipeline_fixture.h"

namespace keldan {
namespace {

using pipelinetest::FakeSteps;
using pipelinetest::PipelineRun;
using pipelinetest::Strings;
using testkit::Recorded;

TEST(ScratchReset, RemovalCommandEndsTheFolderWithABackslash) {
  EXPECT_EQ(scratchRemovalCommand(R"(Z:\srv\pekit\)"),
            R"(cmd /c RD /S /Q "Z:\srv\pekit\QIMPETEMP\")");
  EXPECT_EQ(scratchNotRemovedMessage(R"(D:\)"),
            R"(无法删除临时文件夹D:\QIMPETEMP，程序不能继续！)");
}

TEST(ScratchReset, WaitEndsWhenTheFolderIsGoneOrTheBoundIsReached) {
  int polls = 0, pauses = 0;
  EXPECT_TRUE(waitUntilGone([&] { return ++polls == 3; }, [&] { ++pauses; }, 100, 1000));
  EXPECT_EQ(pauses, 2);

  pauses = 0;
  EXPECT_FALSE(waitUntilGone([] { return false; }, [&] { ++pauses; }, 100, 500));
  EXPECT_EQ(pauses, 5);
}

TEST(ScratchReset, EarlierParkedEntriesGoBackBeforeTheOldFolderIsRemoved) {
  testkit::TempWorkspace ws;
  pipelinetest::writeFullWorkspace(ws);
  ws.remove("8PE_EFI");
  // What a killed run left: a parked network driver, BOOTFIX.BIN, the NT6 script with its
  // generated stand-in in place, and a tool.
  ws.write("QIMPETEMP/NT6XCORE/WINDOWS/SYSTEM32/drivers/foo.sys", "foo");
  ws.remove("MYCD/AXPE/BOOTFIX.BIN");
  ws.write("QIMPETEMP/mycd/axpe/BOOTFIX.BIN", "bootfix");
  ws.write("QIMPETEMP/PECMD.INI", "nt6 script");
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI", "generated");
  ws.write("QIMPETEMP/imagex.exe", "tool");

  PipelineRun run(ws, BuildTarget::DiskInstall);
  FakeSteps fake;
  Strings scratchAtFirstStep;
  fake.actions["addMultiCoreSupport"] = [&](MainForm&) {
    for (const char* rel : {"QIMPETEMP", "QIMPETEMP/imagex.exe", "QIMPETEMP/PECMD.INI"})
      if (ws.exists(rel)) scratchAtFirstStep.push_back(rel);
  };
  EXPECT_EQ(run.click(fake.steps()), -1);
  EXPECT_EQ(ws.read("NT6XCORE/WINDOWS/SYSTEM32/drivers/foo.sys"), "foo");
  EXPECT_EQ(ws.read("MYCD/AXPE/BOOTFIX.BIN"), "bootfix");
  EXPECT_EQ(ws.read("NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI"), "nt6 script");
  EXPECT_EQ(scratchAtFirstStep, Strings{"QIMPETEMP"});  // a fresh, empty scratch folder

  bool removalStarted = false;
  for (const Recorded& e : run.frontEnd.events)
    if (e.kind == Recorded::Kind::Process &&
        e.text == "cmd /c RD /S /Q \"" + run.root + "QIMPETEMP\\\"" && !e.process.waited)
      removalStarted = true;
  EXPECT_TRUE(removalStarted);
}

TEST(ScratchReset, NoRemovalWithoutAnOldFolder) {
  testkit::TempWorkspace ws;
  pipelinetest::writeFullWorkspace(ws);
  PipelineRun run(ws, BuildTarget::DiskInstall);
  FakeSteps fake;
  EXPECT_EQ(run.click(fake.steps()), -1);
  EXPECT_TRUE(run.frontEnd.texts(Recorded::Kind::Process).empty());
  EXPECT_TRUE(ws.isDir("QIMPETEMP"));
}

TEST(ScratchReset, ABackupThatCannotGoBackKeepsTheFolderAndEndsTheRun) {
  testkit::TempWorkspace ws;
  pipelinetest::writeFullWorkspace(ws);
  // An earlier run left the multi-core backups. PXE_WIM.BIN was never replaced, so its backup
  // goes home; the SETUPLDR.BIN in MYCD\AXPE cannot go to 03PEMUC (one is there already), so
  // its backup must stay, and with it the folder.
  ws.write("QIMPETEMP/TXTSETUPone", "original txtsetup");
  ws.write("QIMPETEMP/PXE_WIMone", "original pxe");
  ws.write("QIMPETEMP/SETUPLDRone", "original setupldr");
  ws.write("MYCD/AXPE/SETUPLDR.BIN", "multi-core setupldr");
  ws.write("03PEMUC/SETUPLDR.BIN", "another setupldr");
  PipelineRun run(ws, BuildTarget::DiskInstall);
  FakeSteps fake;
  EXPECT_EQ(run.click(fake.steps()), 1);
  EXPECT_TRUE(run.closed());
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_EQ(ws.read("MYCD/AXPE/PXE_WIM.BIN"), "original pxe");
  EXPECT_EQ(ws.read("QIMPETEMP/SETUPLDRone"), "original setupldr");
  EXPECT_EQ(ws.read("MYCD/AXPE/SETUPLDR.BIN"), "multi-core setupldr");
  EXPECT_EQ(ws.read("03PEMUC/SETUPLDR.BIN"), "another setupldr");
  EXPECT_EQ(run.frontEnd.texts(Recorded::Kind::Process), Strings{});  // nothing removed it
}

}  // namespace
}  // namespace keldan
