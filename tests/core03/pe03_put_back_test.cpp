// The 2003 PE's put-backs as the close-time restore runs them: the multi-core undo that never
// lets a backup replace a file it cannot put away, the boot-partition driver with and without an
// NT6 tree or hidden U+, and an untouched workspace that stays as it is.
#include "core03/pe03_put_back.h"

#include <gtest/gtest.h>

#include "app/restore.h"
#include "support/core_put_backs.h"
#include "support/parked_put_back.h"
#include "support/process_runner.h"
#include "tests/common/recording_runner.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

using Strings = std::vector<std::string>;

using testkit::RecordingRunner;

// The restore with the 2003 PE's put-backs handed in, as the program hands them in at its start.
class Pe03PutBack : public ::testing::Test {
 protected:
  void SetUp() override { register03pePutBacks(); }
  void TearDown() override { corePutBacks() = {}; }
};

// A workspace with a finished multi-core step: backups in QIMPETEMP, multi-core files installed.
void writeMultiCoreState(testkit::TempWorkspace& ws) {
  ws.mkdir("03PEMUC");
  ws.write("QIMPETEMP/TXTSETUPone", "original txtsetup");
  ws.write("03PECORE/WXPE/TXTSETUP.SIF", "multi-core txtsetup");
  ws.write("QIMPETEMP/PXE_WIMone", "original pxe");
  ws.write("QIMPETEMP/SETUPLDRone", "original setupldr");
  ws.write("MYCD/AXPE/PXE_WIM.BIN", "multi-core pxe");
  ws.write("MYCD/AXPE/SETUPLDR.BIN", "multi-core setupldr");
  ws.writeAll({"03PECORE/WXPE/SYSTEM32/HALAPIC.DLL", "03PECORE/WXPE/SYSTEM32/HALMACPI.DLL",
               "03PECORE/WXPE/SYSTEM32/HALMPS.DLL", "03PECORE/WXPE/SYSTEM32/NTKRNLMP.EXE",
               "03PECORE/WXPE/SYSTEM32/DRIVERS/PROCESSR.SYS"});
}

const char* const kMultiCoreFiles[] = {"HALAPIC.DLL", "HALMACPI.DLL", "HALMPS.DLL", "NTKRNLMP.EXE",
                                       "PROCESSR.SYS"};

TEST_F(Pe03PutBack, MultiCoreUndoPutsBackupsAndFilesBack) {
  testkit::TempWorkspace ws;
  ws.mkdir("NT6XCORE");
  writeMultiCoreState(ws);
  restoreParked(ws.winPath());
  EXPECT_EQ(ws.read("03PECORE/WXPE/TXTSETUP.SIF"), "original txtsetup");
  EXPECT_EQ(ws.read("MYCD/AXPE/PXE_WIM.BIN"), "original pxe");
  EXPECT_EQ(ws.read("MYCD/AXPE/SETUPLDR.BIN"), "original setupldr");
  EXPECT_EQ(ws.read("03PEMUC/PXE_WIM.BIN"), "multi-core pxe");
  EXPECT_EQ(ws.read("03PEMUC/SETUPLDR.BIN"), "multi-core setupldr");
  for (const char* name : kMultiCoreFiles)
    EXPECT_TRUE(ws.isFile(std::string("03PEMUC/") + name)) << name;
  EXPECT_EQ(strandedBackups(ws.winPath()), Strings{});
}

// A multi-core step that stopped before moving its copies in (it refused TXTSETUP.SIF): the
// backups go home all the same.
TEST_F(Pe03PutBack, BackupsGoHomeWhenTheMultiCoreCopiesNeverCameIn) {
  testkit::TempWorkspace ws;
  ws.mkdir("NT6XCORE");
  writeMultiCoreState(ws);
  ws.remove("MYCD/AXPE/PXE_WIM.BIN");
  ws.remove("MYCD/AXPE/SETUPLDR.BIN");
  RecordingRunner rec;
  const RestoreResult result = restoreAndClean(ws.winPath(), rec.runner);
  EXPECT_EQ(ws.read("03PECORE/WXPE/TXTSETUP.SIF"), "original txtsetup");
  EXPECT_EQ(ws.read("MYCD/AXPE/PXE_WIM.BIN"), "original pxe");
  EXPECT_EQ(ws.read("MYCD/AXPE/SETUPLDR.BIN"), "original setupldr");
  EXPECT_TRUE(result.scratchRemoved);
  EXPECT_EQ(result.kept, Strings{});
}

// A multi-core copy that cannot go back to 03PEMUC (a file of that name is there already) stays,
// and so does the backup: neither is lost, and the folder is kept with the backup named.
TEST_F(Pe03PutBack, MultiCoreCopyThatCannotGoBackKeepsItsBackupAndTheScratchFolder) {
  testkit::TempWorkspace ws;
  ws.mkdir("NT6XCORE");
  writeMultiCoreState(ws);
  ws.write("03PEMUC/PXE_WIM.BIN", "another pxe");
  RecordingRunner rec;
  const RestoreResult result = restoreAndClean(ws.winPath(), rec.runner);
  EXPECT_EQ(ws.read("03PECORE/WXPE/TXTSETUP.SIF"), "original txtsetup");
  EXPECT_EQ(ws.read("MYCD/AXPE/PXE_WIM.BIN"), "multi-core pxe");
  EXPECT_EQ(ws.read("03PEMUC/PXE_WIM.BIN"), "another pxe");
  EXPECT_EQ(ws.read("QIMPETEMP/PXE_WIMone"), "original pxe");
  EXPECT_EQ(ws.read("MYCD/AXPE/SETUPLDR.BIN"), "original setupldr");
  EXPECT_EQ(ws.read("03PEMUC/SETUPLDR.BIN"), "multi-core setupldr");
  for (const char* name : kMultiCoreFiles)
    EXPECT_TRUE(ws.isFile(std::string("03PEMUC/") + name)) << name;
  EXPECT_FALSE(result.scratchRemoved);
  EXPECT_EQ(result.kept, (Strings{"PXE_WIMone"}));
  EXPECT_EQ(rec.started, Strings{});
}

TEST_F(Pe03PutBack, BootPartFilesGoBackWithOrWithoutAnNt6Tree) {
  for (bool nt6 : {false, true}) {
    SCOPED_TRACE(nt6 ? "with NT6XCORE" : "without NT6XCORE");
    testkit::TempWorkspace ws;
    if (nt6) ws.mkdir("NT6XCORE/WINDOWS");
    ws.mkdir("03PECORE/WXPE/SYSTEM32");
    ws.mkdir("03PECORE/SYSTEM32");
    ws.write("QIMPETEMP/BOOTPART.EXE", "bp exe");
    ws.write("QIMPETEMP/BOOTPART.SYS", "bp sys");
    restoreParked(ws.winPath());
    EXPECT_EQ(ws.read("03PECORE/WXPE/SYSTEM32/BOOTPART.EXE"), "bp exe");
    EXPECT_EQ(ws.read("03PECORE/WXPE/SYSTEM32/BOOTPART.SYS"), "bp sys");
    EXPECT_EQ(ws.read("03PECORE/SYSTEM32/BOOTPART.EXE"), "bp exe");
    EXPECT_EQ(ws.read("03PECORE/SYSTEM32/BOOTPART.SYS"), "bp sys");
    EXPECT_EQ(strandedBackups(ws.winPath()), Strings{});
  }
}

TEST_F(Pe03PutBack, UntouchedWorkspaceWithNt6TreeStaysAsItIs) {
  testkit::TempWorkspace ws;
  ws.writeAll({"03PEMUC/HALAPIC.DLL", "03PECORE/WXPE/SYSTEM32/BOOTPART.EXE",
               "03PECORE/WXPE/SYSTEM32/BOOTPART.SYS", "03PECORE/SYSTEM32/PECMD.INI",
               "NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI", "MYCD/AXPE/BOOTMGR", "MYCD/AXPE/NTD.COM"});
  const testkit::Snapshot before = testkit::snapshotTree(ws.root());
  RecordingRunner rec;
  const RestoreResult result = restoreAndClean(ws.winPath(), rec.runner);
  EXPECT_TRUE(result.scratchRemoved);
  EXPECT_EQ(testkit::compareSnapshots(before, testkit::snapshotTree(ws.root())), Strings{});
}

TEST_F(Pe03PutBack, WithoutNt6TreeTheBootPartDriverIsCopiedIntoSystem32) {
  testkit::TempWorkspace ws;
  ws.write("03PECORE/WXPE/SYSTEM32/BOOTPART.EXE", "exe");
  ws.write("03PECORE/WXPE/SYSTEM32/BOOTPART.SYS", "sys");
  ws.write("03PECORE/SYSTEM32/BOOTPART.SYS", "kept");
  restoreParked(ws.winPath());
  EXPECT_EQ(ws.read("03PECORE/SYSTEM32/BOOTPART.EXE"), "exe");
  EXPECT_EQ(ws.read("03PECORE/SYSTEM32/BOOTPART.SYS"), "kept");  // never overwritten
}

TEST_F(Pe03PutBack, HiddenUplusRunRemovesOnlyTheDriverCopiesItMade) {
  testkit::TempWorkspace ws;
  ws.mkdir("NT6XCORE/WINDOWS");
  ws.writeAll({"03PECORE/SYSTEM32/BOOTPART.SYS", "03PECORE/SYSTEM32/BOOTPART.EXE",
               "03PECORE/WXPE/SYSTEM32/BOOTPART.SYS", "03PECORE/WXPE/SYSTEM32/BOOTPART.EXE",
               "MYCD/BOOTMGR", "MYCD/AXPE/NTD.COM"});
  // The run copied the driver into SYSTEM32; the WXPE\SYSTEM32 files were the 2003 PE's own.
  const std::vector<std::string> copies = {ws.winPath("03PECORE\\SYSTEM32\\BOOTPART.SYS"),
                                           ws.winPath("03PECORE\\SYSTEM32\\BOOTPART.EXE")};
  restoreParked(ws.winPath(), {true, copies});
  EXPECT_FALSE(ws.exists("03PECORE/SYSTEM32/BOOTPART.SYS"));
  EXPECT_FALSE(ws.exists("03PECORE/SYSTEM32/BOOTPART.EXE"));
  EXPECT_TRUE(ws.isFile("03PECORE/WXPE/SYSTEM32/BOOTPART.SYS"));
  EXPECT_TRUE(ws.isFile("03PECORE/WXPE/SYSTEM32/BOOTPART.EXE"));
  EXPECT_TRUE(ws.isFile("MYCD/AXPE/BOOTMGR"));
}

}  // namespace
}  // namespace keldan
