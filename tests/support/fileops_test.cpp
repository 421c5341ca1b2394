// The file helpers of the build steps: the re-based shell move, the replacing rename, the
// attribute setter, the ".bak" backup and the in-use test of the ISO outputs.
#include "support/fileops.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/common/immutable.h"
#include "tests/platform/scratch_folder.h"

namespace keldan {
namespace {

using keldan::testing::ScratchFolder;

TEST(ShellMoveRebased, CutsTheBaseAndPutsTheNewPrefix) {
  ScratchFolder dir;
  dir.write("W/MYCD/AXPE/PIC/logo.bmp", "pic");
  dir.write("W/MYCD/AXPE/PE_NVS/NWIM/x.wim", "nwim");
  dir.mkdir("W/NT6XCORE");
  const std::string base = dir.win("W") + "\\";
  const std::string mycd = base + "MYCD";  // "X:\W\MYCD": the cut length is its length
  EXPECT_TRUE(shellMoveRebased(base + "MYCD\\AXPE\\PIC", base + "NT6XCORE", mycd.size()));
  EXPECT_EQ(dir.read("W/NT6XCORE/AXPE/PIC/logo.bmp"), "pic");
  EXPECT_TRUE(shellMoveRebased(base + "MYCD\\AXPE\\PE_NVS\\NWIM", base + "NT6XCORE", mycd.size()));
  EXPECT_EQ(dir.read("W/NT6XCORE/AXPE/PE_NVS/NWIM/x.wim"), "nwim");
  EXPECT_FALSE(dir.exists("W/MYCD/AXPE/PIC"));
  EXPECT_FALSE(shellMoveRebased(base + "MYCD\\AXPE\\PIC", base + "NT6XCORE", mycd.size()));  // gone
  dir.write("W/short", "s");  // a cut past the end leaves just the new prefix
  EXPECT_TRUE(shellMoveRebased(base + "short", base + "whole", 1000));
  EXPECT_EQ(dir.read("W/whole"), "s");
}

TEST(ShellMove, HasNoLengthLimit) {
  ScratchFolder dir;
  std::string deep = "W";
  while (deep.size() < 400) deep += "/a_rather_long_folder_name";
  dir.write(deep + "/f.txt", "deep");
  std::string target = dir.win("T") + "\\" + std::string(200, 'n');
  ASSERT_GT(target.size(), 127u);
  EXPECT_TRUE(shellMove(dir.win(deep + "/f.txt"), target));
  EXPECT_EQ(dir.read("T/" + std::string(200, 'n')), "deep");
}

TEST(MoveReplacing, ReplacesAFileButNotAFolder) {
  ScratchFolder dir;
  dir.write("new.iso", "new");
  dir.write("Mini_DirER.ISO", "old");
  EXPECT_TRUE(moveReplacing(dir.win("new.iso"), dir.win("Mini_DirER.ISO")));
  EXPECT_EQ(dir.read("Mini_DirER.ISO"), "new");
  dir.write("other.iso", "o");
  dir.mkdir("AFolder");
  EXPECT_FALSE(moveReplacing(dir.win("other.iso"), dir.win("AFolder")));
  EXPECT_TRUE(dir.isDir("AFolder"));
  EXPECT_FALSE(moveReplacing(dir.win("missing.iso"), dir.win("x.iso")));
}

TEST(SetAttrIfExists, SetsFilesOnlyAndLeavesFoldersAlone) {
  ScratchFolder dir;
  dir.write("AXPE/BCD");
  EXPECT_TRUE(setAttrIfExists(dir.win("axpe\\bcd"), 7));
  EXPECT_NE(platform::getAttributes(dir.win("AXPE\\BCD")) & platform::kAttrReadOnly, 0u);
  struct stat before, after;
  ::stat(dir.host("AXPE").c_str(), &before);
  EXPECT_FALSE(setAttrIfExists(dir.win("AXPE"), 7));
  ::stat(dir.host("AXPE").c_str(), &after);
  EXPECT_EQ(before.st_mode, after.st_mode);
  EXPECT_EQ(platform::getAttributes(dir.win("AXPE")), 0x10u);
  EXPECT_FALSE(setAttrIfExists(dir.win("missing"), 0x80));
}

using testkit::Immutable;

TEST(BackupToBak, Cases) {
  {  // neither file nor backup: true, nothing changes
    ScratchFolder dir;
    EXPECT_TRUE(backupToBak(dir.win("Mini_Qim.iso")));
    EXPECT_FALSE(dir.exists("Mini_Qim.iso.bak"));
  }
  {  // file and backup: the old backup goes, the file becomes the backup
    ScratchFolder dir;
    dir.write("a.iso", "new");
    dir.write("a.iso.bak", "old");
    EXPECT_TRUE(backupToBak(dir.win("a.iso")));
    EXPECT_FALSE(dir.exists("a.iso"));
    EXPECT_EQ(dir.read("a.iso.bak"), "new");
  }
  {  // a read-only, hidden backup is still removed (attributes reset first)
    ScratchFolder dir;
    dir.write("b.iso.bak", "old");
    ASSERT_TRUE(platform::setAttributes(dir.win("b.iso.bak"), 7));
    EXPECT_TRUE(backupToBak(dir.win("b.iso")));
    EXPECT_FALSE(dir.exists("b.iso.bak"));
  }
  {  // a folder named like the backup is not a file: it stays, and the shell move puts the
     // image inside it
    ScratchFolder dir;
    dir.write("c.iso", "img");
    dir.write("c.iso.bak/inside");
    EXPECT_TRUE(backupToBak(dir.win("c.iso")));
    EXPECT_TRUE(dir.isFile("c.iso.bak/inside"));
    EXPECT_EQ(dir.read("c.iso.bak/c.iso"), "img");
  }
  {  // a backup that cannot be deleted fails the call
    ScratchFolder dir;
    dir.write("d.iso", "img");
    dir.write("d.iso.bak", "old");
    Immutable stuck(dir.host("d.iso.bak"));
    if (!stuck.ok()) GTEST_SKIP() << "the file system cannot make a file immutable";
    EXPECT_FALSE(backupToBak(dir.win("d.iso")));
    EXPECT_EQ(dir.read("d.iso.bak"), "old");
  }
}

TEST(BackupIsoOutputs, AllEightBecomeBackups) {
  ScratchFolder dir;
  for (const char* name : kKnownIsoOutputs) {
    dir.write(name, std::string("new ") + name);
    dir.write(std::string(name) + ".bak", "old");
  }
  EXPECT_EQ(backupIsoOutputs(dir.win() + "\\"), "");
  for (const char* name : kKnownIsoOutputs) {
    EXPECT_FALSE(dir.exists(name));
    EXPECT_EQ(dir.read(std::string(name) + ".bak"), std::string("new ") + name);
  }
}

TEST(BackupIsoOutputs, StopsAtTheThirdImageWhenItCannotMove) {
  ScratchFolder dir;
  for (const char* name : kKnownIsoOutputs) dir.write(name, name);
  Immutable inUse(dir.host("Mini_DirER&DOS.ISO"));
  if (!inUse.ok()) GTEST_SKIP() << "the file system cannot make a file immutable";
  EXPECT_EQ(backupIsoOutputs(dir.win() + "\\"), "Mini_DirER&DOS.ISO");
  EXPECT_EQ(dir.read("Mini_Qim.iso.bak"), "Mini_Qim.iso");
  EXPECT_EQ(dir.read("Mini_DirER.iso.bak"), "Mini_DirER.iso");
  EXPECT_FALSE(dir.exists("Mini_Qim.iso"));
  EXPECT_TRUE(dir.isFile("Mini_DirER&DOS.ISO"));
  EXPECT_FALSE(dir.exists("Mini_DirER&DOS.ISO.bak"));
  for (int i = 3; i < 8; ++i) {
    EXPECT_EQ(dir.read(kKnownIsoOutputs[i]), kKnownIsoOutputs[i]);
    EXPECT_FALSE(dir.exists(std::string(kKnownIsoOutputs[i]) + ".bak"));
  }
}

}  // namespace
}  // namespace keldan
