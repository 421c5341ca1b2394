// Windows-form paths on the host: drive Z:, separators, dot folding, letter-case resolution,
// the short-form rule, the long form and the program's own location.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include "tests/platform/scratch_folder.h"

namespace keldan::platform {
namespace {

using keldan::testing::ScratchFolder;

// Names that cannot exist on the test machine, so the mapping is purely lexical.
TEST(HostPath, MapsDriveZSeparatorsAndDotsLexically) {
  // Either slash separates, doubled ones count as one and a trailing one is dropped. Going up
  // stops at the root: in kq9none\x\..\..\..\c the first two steps remove x and kq9none, the third
  // has nothing left to remove, and /c results. Drives other than Z: give an empty string.
  struct Case {
    const char* windows;
    const char* host;
  } cases[] = {
      {"Z:\\kq9none\\b", "/kq9none/b"},
      {"z:/kq9none/b/", "/kq9none/b"},
      {"Z:\\kq9none\\.\\b\\..\\c", "/kq9none/c"},
      {"Z:\\kq9none\\x\\..\\..\\..\\c", "/c"},
      {"Z:\\kq9none\\\\b", "/kq9none/b"},
      {"Z:\\", "/"},
      {"\\kq9none\\b", "/kq9none/b"},
      {"/kq9none/b", "/kq9none/b"},
      {"C:\\kq9none", ""},
      {"D:\\", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(hostPath(c.windows), c.host) << c.windows;
}

TEST(HostPath, RelativeNamesStartAtTheCurrentFolder) {
  ScratchFolder dir;
  dir.mkdir("sub");
  // The current folder belongs to the whole process, so it is put back at the end for later tests.
  // The checks between are EXPECT, which carry on after a failure, so the restore is still
  // reached.
  std::string before = currentFolder();
  ASSERT_TRUE(setCurrentFolder(dir.win("sub")));
  EXPECT_EQ(hostPath("file.txt"), dir.host("sub/file.txt"));
  EXPECT_EQ(hostPath("..\\other"), dir.host("other"));
  // With no separator after the colon the name is relative to the current folder, not to the root
  // of the drive.
  EXPECT_EQ(hostPath("Z:rel"), dir.host("sub/rel"));
  EXPECT_EQ(currentFolder(), dir.win("sub"));
  ASSERT_TRUE(setCurrentFolder(before));
}

TEST(HostPath, ResolvesLetterCaseComponentByComponent) {
  ScratchFolder dir;
  dir.write("MYCD/AXPE/Setupldr.BIN");
  EXPECT_EQ(hostPath(dir.win("mycd\\AXPE\\SETUPLDR.BIN")), dir.host("MYCD/AXPE/Setupldr.BIN"));
  EXPECT_EQ(hostPath(dir.win("MyCd\\AxPe\\..\\AXPE\\setupldr.bin")),
            dir.host("MYCD/AXPE/Setupldr.BIN"));
  // Missing components keep the caller's spelling below the last one found.
  EXPECT_EQ(hostPath(dir.win("Mycd\\AXPE\\NewDir\\New.TXT")), dir.host("MYCD/AXPE/NewDir/New.TXT"));
  // Two names that differ only in case: the exact one wins, the first found serves the rest.
  dir.write("pair/Same.txt", "upper");
  // This needs a host file system that tells letter case apart; otherwise the second write would
  // land in the first file.
  dir.write("pair/same.txt", "lower");
  EXPECT_EQ(hostPath(dir.win("pair\\same.txt")), dir.host("pair/same.txt"));
  EXPECT_EQ(hostPath(dir.win("pair\\Same.txt")), dir.host("pair/Same.txt"));
  // Neither name matches exactly, and the order in which a folder lists its entries is not fixed,
  // so either file is a right answer.
  std::string other = hostPath(dir.win("pair\\SAME.TXT"));
  EXPECT_TRUE(other == dir.host("pair/same.txt") || other == dir.host("pair/Same.txt")) << other;
}

// A trailing slash survives as a backslash here, whereas hostPath drops it.
TEST(WindowsPath, GivesDriveZAndBackslashes) {
  EXPECT_EQ(windowsPath("/"), "Z:\\");
  EXPECT_EQ(windowsPath("/srv/pekit"), "Z:\\srv\\pekit");
  EXPECT_EQ(windowsPath("/srv/pekit/"), "Z:\\srv\\pekit\\");
}

TEST(ShortPathName, IsThePathItselfUnlessItWouldBreakCommandLines) {
  ScratchFolder dir;
  struct Case {
    const char* folder;
    bool usable;
  } cases[] = {
      {"plain", true},  {"中文目录", true},  {"with blank", false}, {"pct%x", false},
      {"amp&x", false}, {"caret^x", false},  {"pipe|x", false},     {"lt<x", false},
      {"gt>x", false},  {"quote\"x", false}, {"tab\tx", false},     {"dots.and-dash_1", true},
  };
  // Each folder is created first, so an empty result comes from its name and not from its absence.
  // Blank, tab, quote and the cmd characters % & ^ | < > make a path unusable; Chinese letters,
  // dots, dashes and underscores do not.
  for (const auto& c : cases) {
    dir.mkdir(c.folder);
    std::string win = dir.win(c.folder) + "\\";
    EXPECT_EQ(shortPathName(win), c.usable ? win : "") << c.folder;
  }
  EXPECT_EQ(shortPathName(dir.win("missing") + "\\"), "");
}

// Each component comes back as the disk spells it, and a trailing backslash is kept. A missing
// path gives an empty string, unlike hostPath, which keeps the caller's spelling for the missing
// part.
TEST(LongPathName, GivesTheExistingSpellingOrNothing) {
  ScratchFolder dir;
  dir.write("Pekit Long/File.txt");
  EXPECT_EQ(longPathName(dir.win("pekit long\\FILE.TXT")), dir.win("Pekit Long\\File.txt"));
  EXPECT_EQ(longPathName(dir.win("pekit long") + "\\"), dir.win("Pekit Long") + "\\");
  EXPECT_EQ(longPathName(dir.win("nothing here")), "");
}

TEST(ExecutablePath, NamesThisTestProgramInWindowsForm) {
  std::string exe = executablePath();
  ASSERT_GE(exe.size(), 3u);
  EXPECT_EQ(exe.substr(0, 3), "Z:\\");
  // The check depends on the name of the built test program, so renaming that target means
  // changing this string too.
  EXPECT_NE(exe.find("keldan_platform_tests"), std::string::npos);
  EXPECT_EQ(windowsFolder(), "");
}

}  // namespace
}  // namespace keldan::platform
