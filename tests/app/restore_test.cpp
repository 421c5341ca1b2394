// The close-time restore: the fixed order of its moves, the multi-core undo that never lets a
// backup replace a file it cannot put away, the parked start-up scripts and BootPart files, and the
// scratch folder that stays while it holds the only copy of a workspace file.
#include <gtest/gtest.h>

#include "app/restore.h"
#include "support/process_runner.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

using Strings = std::vector<std::string>;

struct RecordingRunner {
  ProcessRunner runner;
  Strings started;
  RecordingRunner() {
    runner.setObserver([this](const ProcessRecord& r) { started.push_back(r.command); });
  }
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

TEST(Restore, MultiCoreUndoPutsBackupsAndFilesBack) {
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
TEST(Restore, BackupsGoHomeWhenTheMultiCoreCopiesNeverCameIn) {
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
TEST(Restore, MultiCoreCopyThatCannotGoBackKeepsItsBackupAndTheScratchFolder) {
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

TEST(Restore, ParkedTreesGoBackBeforeBootmgrReturnsToAxpe) {
  testkit::TempWorkspace ws;
  ws.mkdir("NT6XCORE");
  ws.write("QIMPETEMP/MYCD/BOOTMGR", "parked bootmgr");  // back to MYCD, then into AXPE
  ws.write("QIMPETEMP/MYCD/AXPE/IMGS/56M.DAT", "56m");
  ws.write("QIMPETEMP/NT6XCORE/WINDOWS/SYSTEM32/drivers/net.sys", "net");
  ws.write("QIMPETEMP/03PECORE/WXPE/X.INF", "x");
  ws.write("MYCD/AXPE/NTD.COM", "ntd");
  restoreParked(ws.winPath());
  EXPECT_EQ(ws.read("MYCD/AXPE/BOOTMGR"), "parked bootmgr");
  EXPECT_FALSE(ws.exists("MYCD/BOOTMGR"));
  EXPECT_EQ(ws.read("MYCD/AXPE/IMGS/56M.DAT"), "56m");
  EXPECT_EQ(ws.read("MYCD/AXPE/NTD.COM"), "ntd");
  EXPECT_EQ(ws.read("NT6XCORE/WINDOWS/SYSTEM32/drivers/net.sys"), "net");
  EXPECT_EQ(ws.read("03PECORE/WXPE/X.INF"), "x");
  EXPECT_EQ(strandedBackups(ws.winPath()), Strings{});
}

TEST(Restore, ParkedStartupScriptsReplaceTheGeneratedOnes) {
  testkit::TempWorkspace ws;
  const struct {
    const char* parked;
    const char* home;
  } scripts[] = {
      {"QIMPETEMP/N_TV03pe.INI", "03PECORE/WXPE/SYSTEM32/PECMD.INI"},
      {"QIMPETEMP/NTV03pe.INI", "03PECORE/SYSTEM32/PECMD.INI"},
      {"QIMPETEMP/PECMD.INI", "NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI"},
  };
  for (const auto& s : scripts) {
    ws.write(s.parked, std::string("workspace ") + s.home);
    ws.write(s.home, "generated");
  }
  RecordingRunner rec;
  const RestoreResult result = restoreAndClean(ws.winPath(), rec.runner);
  for (const auto& s : scripts) {
    EXPECT_EQ(ws.read(s.home), std::string("workspace ") + s.home);
    EXPECT_FALSE(ws.exists(s.parked)) << s.parked;
  }
  EXPECT_TRUE(result.scratchRemoved);
  EXPECT_EQ(rec.started, Strings{"cmd /c RD /S /Q \"" + ws.winPath("QIMPETEMP") + "\""});
}

TEST(Restore, BootPartFilesGoBackWithOrWithoutAnNt6Tree) {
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

TEST(Restore, UntouchedWorkspaceWithNt6TreeStaysAsItIs) {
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

TEST(Restore, WithoutNt6TreeTheBootPartDriverIsCopiedIntoSystem32) {
  testkit::TempWorkspace ws;
  ws.write("03PECORE/WXPE/SYSTEM32/BOOTPART.EXE", "exe");
  ws.write("03PECORE/WXPE/SYSTEM32/BOOTPART.SYS", "sys");
  ws.write("03PECORE/SYSTEM32/BOOTPART.SYS", "kept");
  restoreParked(ws.winPath());
  EXPECT_EQ(ws.read("03PECORE/SYSTEM32/BOOTPART.EXE"), "exe");
  EXPECT_EQ(ws.read("03PECORE/SYSTEM32/BOOTPART.SYS"), "kept");  // never overwritten
}

TEST(Restore, HiddenUplusRunRemovesOnlyTheDriverCopiesItMade) {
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

TEST(Restore, StrandedScriptKeepsTheScratchFolder) {
  testkit::TempWorkspace ws;
  ws.write("QIMPETEMP/N_TV03pe.INI", "the only copy");
  ws.write("QIMPETEMP/imagex.exe", "tool");
  // The script's home cannot be written: a folder stands where the file's folder should be.
  ws.write("03PECORE/WXPE", "a file, not a folder");
  RecordingRunner rec;
  const RestoreResult result = restoreAndClean(ws.winPath(), rec.runner);
  EXPECT_FALSE(result.scratchRemoved);
  EXPECT_EQ(result.kept, Strings{"N_TV03pe.INI"});
  EXPECT_EQ(ws.read("QIMPETEMP/N_TV03pe.INI"), "the only copy");
  EXPECT_EQ(rec.started, Strings{});
}

// A capture or mastering tool stopped half way leaves its temporary output beside the output: the
// restore removes it, so that a later build never packs it, and leaves everything else.
TEST(Restore, UnfinishedToolOutputsGo) {
  testkit::TempWorkspace ws;
  ws.writeAll({"MYCD/AXPE/03PE.WIM.part-a1B2c3", "MYCD/AXPE/NT6X/NT6X.WIM.part-Qw3rty",
               "Mini_DirER.ISO.part-123456", "QIM_NT6X.ISO.part-abcdef"});
  ws.writeAll({"MYCD/AXPE/03PE.WIM", "MYCD/AXPE/NOTES.part-123456", "MYCD/AXPE/03PE.WIM.part-12345",
               "MYCD/AXPE/NT6X.WIM.part-123456"});
  restoreParked(ws.winPath());
  for (const char* gone : {"MYCD/AXPE/03PE.WIM.part-a1B2c3", "MYCD/AXPE/NT6X/NT6X.WIM.part-Qw3rty",
                           "Mini_DirER.ISO.part-123456", "QIM_NT6X.ISO.part-abcdef"})
    EXPECT_FALSE(ws.exists(gone)) << gone;
  for (const char* kept : {"MYCD/AXPE/03PE.WIM", "MYCD/AXPE/NOTES.part-123456",
                           "MYCD/AXPE/03PE.WIM.part-12345", "MYCD/AXPE/NT6X.WIM.part-123456"})
    EXPECT_TRUE(ws.isFile(kept)) << kept;
}

}  // namespace
}  // namespace keldan
