// The services the restore journal binds itself with, one table of cases for both systems: the
// identity of a folder (kept by a rename, not by a copy), the machine's identity, random run
// identities, appending without waiting for the disk, the longest path the system names, and
// whether a path below a root stays below it without passing a link, junction or mount point. Cases
// that need a link are skipped where the system will not make one.
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/identity.h"
#include "platform/inside_root.h"
#include "platform/paths.h"
#include "tests/platform/scratch_folder.h"

namespace keldan::platform {
namespace {

using keldan::testing::ScratchFolder;
namespace fs = std::filesystem;

TEST(FolderIdentity, FollowsTheFolderThroughARenameButNotACopy) {
  ScratchFolder s;
  s.write("W/MYCD/A.BIN", "a");
  const FolderIdentity first = folderIdentity(s.win("W"));
  ASSERT_TRUE(first.known);
  EXPECT_EQ(folderIdentity(s.win("W") + "\\"), first);
  EXPECT_EQ(folderIdentity(s.win("W\\MYCD\\..")), first);
  EXPECT_NE(folderIdentity(s.win("W\\MYCD")), first);

  fs::rename(s.host("W"), s.host("MOVED"));
  EXPECT_EQ(folderIdentity(s.win("MOVED")), first);
  EXPECT_FALSE(folderIdentity(s.win("W")).known);

  fs::copy(s.host("MOVED"), s.host("COPY"), fs::copy_options::recursive);
  const FolderIdentity copy = folderIdentity(s.win("COPY"));
  EXPECT_TRUE(copy.known);
  EXPECT_NE(copy, first);

  EXPECT_FALSE(folderIdentity(s.win("MOVED\\MYCD\\A.BIN")).known);  // a file is no folder
  EXPECT_FALSE(folderIdentity("").known);
}

TEST(MachineAndRunIdentity, TheMachineKeepsOneAndEachRunGetsItsOwn) {
  const std::string machine = machineIdentity();
  EXPECT_EQ(machineIdentity(), machine);
  for (char c : machine) EXPECT_TRUE(c > 0x20 && c < 0x7f) << machine;

  std::set<std::string> runs;
  for (int i = 0; i < 64; ++i) {
    const std::string run = randomIdentity();
    ASSERT_EQ(run.size(), 32u);
    EXPECT_EQ(run.find_first_not_of("0123456789abcdef"), std::string::npos) << run;
    runs.insert(run);
  }
  EXPECT_EQ(runs.size(), 64u);
}

// The undo marks its lines without waiting for the disk and syncs once per batch.
TEST(AppendAndSync, LinesAddUpAndReachTheDisk) {
  ScratchFolder s;
  const std::string file = s.win("KELDAN.JNL");
  EXPECT_FALSE(syncFileToDisk(file));  // no file yet
  ASSERT_TRUE(appendFileBytes(file, "1\n"));
  ASSERT_TRUE(appendFileBytes(file, "2\n"));
  ASSERT_TRUE(appendFileDurable(file, "3\n"));
  EXPECT_TRUE(syncFileToDisk(file));
  EXPECT_EQ(s.read("KELDAN.JNL"), "1\n2\n3\n");
  EXPECT_FALSE(appendFileBytes(s.win("NO\\SUCH\\FOLDER\\F"), "x"));
}

TEST(PathLimit, WhatTheSystemCanName) {
  ScratchFolder s;
  EXPECT_TRUE(fitsPathLimit(s.win("MYCD\\AXPE\\NTD.COM")));
  EXPECT_FALSE(fitsPathLimit(s.win("MYCD\\" + std::string(5000, 'a'))));
  EXPECT_FALSE(fitsPathLimit(""));
}

// A workspace with a file and folders, a folder and a file outside it, and (where the system makes
// them) links inside that lead out.
class InsideRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    s.write("W/MYCD/AXPE/NTD.COM", "ntd");
    s.mkdir("W/QIMPETEMP");
    s.write("OUTSIDE/SECRET", "canary");
    std::error_code ec;
    fs::create_directory_symlink(s.host("OUTSIDE"), s.host("W/QIMPETEMP/OUT"), ec);
    if (!ec) fs::create_symlink(s.host("OUTSIDE/SECRET"), s.host("W/MYCD/LINKED"), ec);
    links = !ec;
  }
  std::string root() const { return s.win("W"); }

  ScratchFolder s;
  bool links = false;
};

TEST_F(InsideRoot, PathsThatStayInside) {
  const struct {
    const char* relative;
    EntryKind kind;
    const char* spelled;
  } cases[] = {
      {"MYCD\\AXPE\\NTD.COM", EntryKind::File, "MYCD\\AXPE\\NTD.COM"},
      {"mycd/axpe/ntd.com", EntryKind::File, "MYCD\\AXPE\\NTD.COM"},  // spelled as on the disk
      {"MYCD\\AXPE", EntryKind::Folder, "MYCD\\AXPE"},
      {"MYCD\\AXPE\\NEW\\X.BIN", EntryKind::Missing, "MYCD\\AXPE\\NEW\\X.BIN"},
      {"MYCD\\AXPE\\NTD.COM\\X", EntryKind::Missing,
       "MYCD\\AXPE\\NTD.COM\\X"},  // a file on the way
      {"QIMPETEMP", EntryKind::Folder, "QIMPETEMP"},
  };
  for (const auto& c : cases) {
    const RootedPath r = resolveInsideRoot(root(), c.relative);
    EXPECT_TRUE(r.inside()) << c.relative;
    EXPECT_EQ(r.kind, c.kind) << c.relative;
    EXPECT_EQ(r.spelled, c.spelled) << c.relative;
  }
  EXPECT_EQ(resolveInsideRoot(root() + "\\", "MYCD").kind, EntryKind::Folder);
}

TEST_F(InsideRoot, PathsThatAreNoEntryBelowTheRoot) {
  for (const char* relative : {"", "\\MYCD", "MYCD\\\\AXPE", "MYCD\\", ".", "..\\OUTSIDE\\SECRET",
                               "MYCD\\..\\..\\OUTSIDE", "MYCD\\.\\AXPE"})
    EXPECT_EQ(resolveInsideRoot(root(), relative).leaves, Leaves::BadComponent) << relative;
  EXPECT_EQ(resolveInsideRoot(s.win("NOWHERE"), "MYCD").leaves, Leaves::RootNotFolder);
  EXPECT_EQ(resolveInsideRoot(s.win("OUTSIDE\\SECRET"), "X").leaves, Leaves::RootNotFolder);
}

TEST_F(InsideRoot, ALinkOnTheWayLeavesTheLinkItselfIsNamed) {
  if (!links) GTEST_SKIP() << "this system made no symbolic link here";
  const struct {
    const char* relative;
    Leaves leaves;
    EntryKind kind;
  } cases[] = {
      {"QIMPETEMP\\OUT\\SECRET", Leaves::ThroughLink, EntryKind::Link},
      {"qimpetemp\\out\\NEW\\FILE", Leaves::ThroughLink, EntryKind::Link},
      {"QIMPETEMP\\OUT", Leaves::No, EntryKind::Link},  // the link itself: not passed through
      {"MYCD\\LINKED", Leaves::No, EntryKind::Link},
  };
  for (const auto& c : cases) {
    const RootedPath r = resolveInsideRoot(root(), c.relative);
    EXPECT_EQ(r.leaves, c.leaves) << c.relative;
    EXPECT_EQ(r.kind, c.kind) << c.relative;
  }
  EXPECT_EQ(resolveInsideRoot(root(), "QIMPETEMP\\OUT\\SECRET").spelled, "QIMPETEMP\\OUT");
  // A root reached through a link is the user's choice: it is followed.
  EXPECT_EQ(resolveInsideRoot(s.win("W\\QIMPETEMP\\OUT"), "SECRET").kind, EntryKind::File);
}

#ifndef _WIN32
// The root of another file system below the root (here below the host's root folder) is left.
TEST(InsideRootPosix, AMountPointOnTheWayOrAtTheEndLeaves) {
  EXPECT_EQ(resolveInsideRoot("Z:\\", "proc\\self\\status").leaves, Leaves::ThroughMountPoint);
  EXPECT_EQ(resolveInsideRoot("Z:\\", "proc").leaves, Leaves::ThroughMountPoint);
  EXPECT_EQ(resolveInsideRoot("Z:\\proc", "self").kind, EntryKind::Link);
}
#endif

}  // namespace
}  // namespace keldan::platform
