// The close-time restore's walk of the table of parked items: the parked trees before BOOTMGR, the
// parked start-up scripts, the unfinished tool outputs, and the scratch folder that stays while it
// holds the only copy of a workspace file. The PE cores' put-backs are tested beside their code.
#include <gtest/gtest.h>

#include "app/restore.h"
#include "support/parked_put_back.h"
#include "support/process_runner.h"
#include "tests/common/recording_runner.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

using Strings = std::vector<std::string>;

using testkit::RecordingRunner;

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
