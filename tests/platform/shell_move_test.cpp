// The shell move's table of cases, the same on every platform: into an existing folder, merging
// folders and replacing files, to a new full name with or without a trailing "\", missing
// parents, letter case, impossible moves. The move across file systems is tested per platform.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/platform/scratch_folder.h"

namespace keldan::platform {
namespace {

using keldan::testing::ScratchFolder;

TEST(ShellMove, MovesIntoAnExistingFolderUnderItsOwnName) {
  ScratchFolder dir;
  dir.write("HALAPIC.DLL", "hal");
  dir.write("tree/sub/f.txt", "f");
  dir.mkdir("03PEMUC");
  EXPECT_EQ(shellMoveOperation(dir.win("HALAPIC.DLL"), dir.win("03PEMUC")), 0);
  EXPECT_EQ(shellMoveOperation(dir.win("tree"), dir.win("03PEMUC") + "\\"), 0);
  EXPECT_EQ(dir.read("03PEMUC/HALAPIC.DLL"), "hal");
  EXPECT_EQ(dir.read("03PEMUC/tree/sub/f.txt"), "f");
  EXPECT_FALSE(dir.exists("HALAPIC.DLL"));
  EXPECT_FALSE(dir.exists("tree"));
}

TEST(ShellMove, MergesAFolderIntoASameNamedFolderReplacingFiles) {
  ScratchFolder dir;
  dir.write("W/MYCD/AXPE/keep.txt", "live");
  dir.write("W/MYCD/AXPE/BCD", "live bcd");
  dir.write("W/QIMPETEMP/MYCD/AXPE/BCD", "parked bcd");
  dir.write("W/QIMPETEMP/MYCD/AXPE/NT6X/NT6X.WIM", "wim");
  dir.write("W/QIMPETEMP/MYCD/EFI/boot.efi", "efi");
  dir.makeReadOnly("W/MYCD/AXPE/BCD");  // read-only files are replaced too
  EXPECT_EQ(shellMoveOperation(dir.win("W\\QIMPETEMP\\MYCD"), dir.win("W") + "\\"), 0);
  EXPECT_EQ(dir.read("W/MYCD/AXPE/keep.txt"), "live");
  EXPECT_EQ(dir.read("W/MYCD/AXPE/BCD"), "parked bcd");
  EXPECT_EQ(dir.read("W/MYCD/AXPE/NT6X/NT6X.WIM"), "wim");
  EXPECT_EQ(dir.read("W/MYCD/EFI/boot.efi"), "efi");
  EXPECT_FALSE(dir.exists("W/QIMPETEMP/MYCD"));
  EXPECT_TRUE(dir.isDir("W/QIMPETEMP"));
}

TEST(ShellMove, MergesIgnoringLetterCase) {
  ScratchFolder dir;
  dir.write("W/mycd/axpe/Old.txt", "old");
  dir.write("W/T/MYCD/AXPE/NEW.TXT", "new");
  dir.write("W/T/MYCD/AXPE/old.TXT", "replaced");
  EXPECT_EQ(shellMoveOperation(dir.win("w\\t\\mycd"), dir.win("W")), 0);
  EXPECT_EQ(dir.read("W/mycd/axpe/NEW.TXT"), "new");
  EXPECT_EQ(dir.read("W/mycd/axpe/Old.txt"), "replaced");
  // No second folder in another case: the live one keeps its spelling.
  EXPECT_EQ(dir.names("W"), (std::vector<std::string>{"T", "mycd"}));
  EXPECT_EQ(dir.names("W/mycd/axpe"), (std::vector<std::string>{"NEW.TXT", "Old.txt"}));
}

TEST(ShellMove, TakesATargetThatIsNotAFolderAsTheNewFullName) {
  struct Case {
    const char* target;  // relative, Windows separators
    const char* landed;  // where the file is afterwards
  } cases[] = {
      {"TXTSETUPone", "TXTSETUPone"},
      {"T\\PXE_WIMone\\", "T/PXE_WIMone"},                      // trailing "\": still the full name
      {"Q\\deep\\er\\BOOTPART.SYS", "Q/deep/er/BOOTPART.SYS"},  // missing parents are created
  };
  for (const auto& c : cases) {
    ScratchFolder dir;
    dir.write("SRC.BIN", "payload");
    EXPECT_EQ(shellMoveOperation(dir.win("SRC.BIN"), dir.win(c.target)), 0) << c.target;
    EXPECT_EQ(dir.read(c.landed), "payload") << c.target;
    EXPECT_FALSE(dir.exists("SRC.BIN"));
  }
}

TEST(ShellMove, RenamesAFolderAndReplacesAnExistingFile) {
  ScratchFolder dir;
  dir.write("NT6XCORE/AXPE/PE_NVS/NWIM/a", "a");
  dir.write("old.iso", "new image");
  dir.write("old.iso.bak", "older image");
  EXPECT_EQ(shellMoveOperation(dir.win("NT6XCORE\\AXPE\\PE_NVS\\NWIM"),
                               dir.win("MYCD\\AXPE\\PE_NVS\\NWIM")),
            0);
  EXPECT_EQ(dir.read("MYCD/AXPE/PE_NVS/NWIM/a"), "a");
  EXPECT_EQ(shellMoveOperation(dir.win("old.iso"), dir.win("old.iso.bak")), 0);
  EXPECT_EQ(dir.read("old.iso.bak"), "new image");
}

TEST(ShellMove, FailsWithoutEffectOnImpossibleMoves) {
  ScratchFolder dir;
  dir.write("A/inner/f", "f");
  dir.write("file.txt", "text");
  dir.write("D/file.txt/x", "a folder in the way");
  EXPECT_NE(shellMoveOperation(dir.win("missing"), dir.win("A")), 0);
  EXPECT_NE(shellMoveOperation(dir.win("A"), dir.win("A\\inner")), 0);  // into itself
  EXPECT_NE(shellMoveOperation(dir.win("A"), dir.win("A")), 0);
  EXPECT_NE(shellMoveOperation(dir.win("file.txt"), dir.win("D")), 0);  // a folder of that name
  EXPECT_NE(shellMoveOperation(dir.win("A"), "Q:\\no-such-drive"), 0);  // a drive that is not there
  EXPECT_EQ(dir.read("A/inner/f"), "f");
  EXPECT_EQ(dir.read("file.txt"), "text");
}

}  // namespace
}  // namespace keldan::platform
