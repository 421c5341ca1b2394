// The workspace rule of the file helpers: with a link inside the workspace that points outside,
// every kind of change through it is refused and a canary tree outside stays byte for byte; a
// link itself is moved or deleted as itself; paths outside the root are refused; nothing is
// checked without a guarded root. The rule's path arithmetic is a table.
#include "support/workspace_guard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/files.h"
#include "support/fileops.h"
#include "support/journal.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

namespace fs = std::filesystem;
using testkit::compareSnapshots;
using testkit::snapshotTree;
using Strings = std::vector<std::string>;

TEST(PathBelowRoot, FoldsThePathAndTakesItsPartBelowTheRoot) {
  struct Case {
    const char* path;
    const char* current;
    bool below;
    const char* relative;
  } cases[] = {
      {R"(Z:\W\MYCD\AXPE)", "", true, R"(MYCD\AXPE)"},
      {R"(z:\w\mycd)", "", true, "mycd"},  // letter case as Windows ignores it
      {R"(Z:\W\MYCD\AXPE\..\..\NT6XCORE\)", "", true, "NT6XCORE"},
      {R"(Z:\W\QIMPETEMP\..\MYCD/AXPE/./NT6X)", "", true, R"(MYCD\AXPE\NT6X)"},
      {R"(Z:\W)", "", true, ""},
      {R"(Z:\W\)", "", true, ""},
      {R"(Z:\W\MYCD\..\..\OUT\canary.txt)", "", false, ""},  // climbs out
      {R"(Z:\WX\MYCD)", "", false, ""},                      // a name that only starts alike
      {R"(Z:\OUT)", "", false, ""},
      {R"(Y:\W\MYCD)", "", false, ""},
      {"Max_DirER.ISO", R"(Z:\W)", true, "Max_DirER.ISO"},  // against the current folder
      {R"(..\OUT\x)", R"(Z:\W)", false, ""},
      {R"(\W\MYCD)", R"(Z:\elsewhere)", true, "MYCD"},  // rooted: on the current drive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string relative = "unset";
    EXPECT_EQ(pathBelowRoot(R"(Z:\W\)", c.path, c.current, relative), c.below);
    if (c.below) {
      EXPECT_EQ(relative, c.relative);
    }
  }
  std::string relative;
  EXPECT_TRUE(pathBelowRoot(R"(Z:\)", R"(Z:\MYCD)", "", relative));  // a workspace at a drive root
  EXPECT_EQ(relative, "MYCD");
}

// A workspace W with two links inside (LINKED: to a folder outside; LINKFILE: to a file outside),
// the outside folder OUT with the canary tree, and W guarded.
class WorkspaceGuardTest : public ::testing::Test {
 public:  // the cases' own steps reach the fixture
  void SetUp() override {
    ws.writeAll({"W/MYCD/AXPE/NTD.COM", "W/MYCD/AXPE/SUB/", "W/QIMPETEMP/", "W/03PECORE/"});
    ws.write("W/FILE.TXT", "inside");
    ws.write("OUT/canary.txt", "canary");
    ws.write("OUT/sub/inner.bin", "inner");
    ws.mkdir("OUT/empty");
    std::error_code ec;
    fs::create_directory_symlink(ws.hostPath("OUT"), ws.hostPath("W/MYCD/AXPE/LINKED"), ec);
    if (!ec) fs::create_symlink(ws.hostPath("OUT/canary.txt"), ws.hostPath("W/LINKFILE"), ec);
    linksMade = !ec;
    outsideBefore = snapshotTree(ws.hostPath("OUT"));
    guardWorkspace(root());
  }
  void TearDown() override {
    stopJournal();
    guardWorkspace("");
  }

  std::string root() const { return ws.winPath("W") + "\\"; }
  std::string at(const std::string& rel) const { return ws.winPath("W/" + rel); }
  Strings outsideChanges() const {
    return compareSnapshots(outsideBefore, snapshotTree(ws.hostPath("OUT")));
  }

  testkit::TempWorkspace ws;
  testkit::Snapshot outsideBefore;
  bool linksMade = false;
};

// Each kind of change a build makes, aimed through a link inside the workspace (or out of it):
// each is refused, with and without a running journal, and nothing outside changes.
TEST_F(WorkspaceGuardTest, EveryKindOfChangeThroughALinkIsRefused) {
  if (!linksMade) GTEST_SKIP() << "no symbolic links here";
  const std::string through = R"(MYCD\AXPE\LINKED\)";
  struct Case {
    const char* name;
    std::function<bool(WorkspaceGuardTest&)> change;  // true when the change went ahead
  } cases[] = {
      {"move out of the link's folder",
       [&](auto& t) { return shellMove(t.at(through + "canary.txt"), t.at("GOT.TXT")); }},
      {"move into the link",
       [&](auto& t) { return shellMove(t.at("FILE.TXT"), t.at(R"(MYCD\AXPE\LINKED)")); }},
      {"move onto a file through the link",
       [&](auto& t) { return shellMove(t.at("FILE.TXT"), t.at(through + "canary.txt")); }},
      {"re-based move into the link",
       [&](auto& t) {
         return shellMoveRebased(t.at("FILE.TXT"), t.at(R"(MYCD\AXPE\LINKED)"),
                                 t.root().size() - 1);
       }},
      {"park", [&](auto& t) { return parkEntry(t.root(), through + "canary.txt"); }},
      {"lasting move",
       [&](auto& t) { return lastingMove(t.at(through + "sub"), t.at(R"(MYCD\EFI)")); }},
      {"replacing rename",
       [&](auto& t) { return moveReplacing(t.at("FILE.TXT"), t.at(through + "canary.txt")); }},
      {"copy from a file link",
       [&](auto& t) { return copyNoOverwrite(t.at("LINKFILE"), t.at("COPY.TXT")); }},
      {"copy into the link",
       [&](auto& t) { return copyNoOverwrite(t.at("FILE.TXT"), t.at(through + "new.txt")); }},
      {"rewrite through the link",
       [&](auto& t) { return writeFile(t.at(through + "canary.txt"), "rewritten"); }},
      {"rewrite of a file link", [&](auto& t) { return writeFile(t.at("LINKFILE"), "rewritten"); }},
      {"new folder", [&](auto& t) { return makeFolders(t.at(through + "NEW\\DEEP")); }},
      {"delete", [&](auto& t) { return removeFile(t.at(through + "canary.txt")); }},
      {"discard", [&](auto& t) { return discardFile(t.at(through + "sub\\inner.bin")); }},
      {"remove an empty folder",
       [&](auto& t) { return removeFolderIfEmpty(t.at(through + "empty")); }},
      {"attributes", [&](auto& t) { return setAttrIfExists(t.at(through + "canary.txt"), 7); }},
      {"set aside",
       [&](auto& t) { return setAsideForReplacement(t.at(through + "canary.txt")).ok; }},
      {"backup", [&](auto& t) { return backupToBak(t.at(through + "canary.txt")); }},
      {"write outside the root",
       [&](auto& t) { return writeFile(t.ws.winPath("OUT/canary.txt"), "rewritten"); }},
      {"climb out with ..",
       [&](auto& t) { return removeFile(t.at(R"(MYCD\..\..\OUT\canary.txt)")); }},
  };
  for (bool journal : {false, true}) {
    if (journal) startJournal(root());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (journal ? ", journal running" : ""));
      EXPECT_FALSE(c.change(*this));
      EXPECT_EQ(outsideChanges(), Strings{});
    }
    stopJournal();
  }
  EXPECT_EQ(ws.read("W/FILE.TXT"), "inside");
  EXPECT_FALSE(ws.exists("W/GOT.TXT"));
  EXPECT_FALSE(ws.exists("W/COPY.TXT"));
}

// A link is acted on itself: parked and put back, deleted, given no attributes; its target stays.
TEST_F(WorkspaceGuardTest, ALinkItselfMovesAndGoesAsALink) {
  if (!linksMade) GTEST_SKIP() << "no symbolic links here";
  startJournal(root());
  ASSERT_TRUE(parkEntry(root(), R"(MYCD\AXPE\LINKED)"));
  EXPECT_TRUE(fs::is_symlink(ws.hostPath("W/QIMPETEMP/MYCD/AXPE/LINKED")));
  ASSERT_TRUE(shellMove(at(R"(QIMPETEMP\MYCD)"), root()));  // merges back
  EXPECT_TRUE(fs::is_symlink(ws.hostPath("W/MYCD/AXPE/LINKED")));
  // In a folder the journal covers, as the build's own deletions are.
  std::error_code ec;
  fs::create_symlink(ws.hostPath("OUT/canary.txt"), ws.hostPath("W/MYCD/AXPE/FILELINK"), ec);
  ASSERT_FALSE(ec) << ec.message();
  EXPECT_TRUE(removeFile(at(R"(MYCD\AXPE\FILELINK)")));
  EXPECT_FALSE(fs::is_symlink(ws.hostPath("W/MYCD/AXPE/FILELINK")));
  stopJournal();
  EXPECT_EQ(outsideChanges(), Strings{});
}

// A merge meets links on both sides: a linked folder arriving on a real one, and a real folder
// arriving where a link stands. Neither merges through the link (a journaled merge used to pull
// the linked folder's outside files into the workspace).
TEST_F(WorkspaceGuardTest, AMergeNeverGoesThroughALink) {
  if (!linksMade) GTEST_SKIP() << "no symbolic links here";
  ws.write("W/SRC/LINKED/x.txt", "parked");  // a real folder arriving where LINKED is a link
  ws.mkdir("W/DST/LINKED");                  // a real folder where a link arrives
  fs::create_directory_symlink(ws.hostPath("OUT"), ws.hostPath("W/DST2"));
  ws.mkdir("W/SRC2");
  fs::create_directory_symlink(ws.hostPath("OUT"), ws.hostPath("W/SRC2/LINKED"));
  for (bool journal : {false, true}) {
    SCOPED_TRACE(journal ? "journal running" : "no journal");
    if (journal) startJournal(root());
    EXPECT_FALSE(shellMove(at("SRC\\LINKED"), at(R"(MYCD\AXPE)")));
    EXPECT_FALSE(shellMove(at("SRC2\\LINKED"), at("DST")));
    stopJournal();
    EXPECT_EQ(outsideChanges(), Strings{});
    EXPECT_EQ(ws.read("W/SRC/LINKED/x.txt"), "parked");
    EXPECT_TRUE(fs::is_symlink(ws.hostPath("W/SRC2/LINKED")));
    EXPECT_TRUE(fs::is_empty(ws.hostPath("W/DST/LINKED")));
  }
}

// Without a guarded root (a helper used outside a run) nothing is checked; the root itself and
// real folders below it pass.
TEST_F(WorkspaceGuardTest, OnlyAGuardedRootIsChecked) {
  if (!linksMade) GTEST_SKIP() << "no symbolic links here";
  EXPECT_TRUE(changeStaysInWorkspace(root(), AtLink::Refuse));
  EXPECT_TRUE(changeStaysInWorkspace(at(R"(MYCD\AXPE\NTD.COM)"), AtLink::Refuse));
  EXPECT_TRUE(changeStaysInWorkspace(at(R"(MYCD\AXPE\NOT_YET\NEW.TXT)"), AtLink::Refuse));
  EXPECT_TRUE(changeStaysInWorkspace(at("LINKFILE"), AtLink::ActOnLink));
  EXPECT_FALSE(changeStaysInWorkspace(at("LINKFILE"), AtLink::Refuse));
  guardWorkspace("");
  EXPECT_TRUE(changeStaysInWorkspace(at(R"(MYCD\AXPE\LINKED\canary.txt)"), AtLink::Refuse));
  EXPECT_TRUE(writeFile(ws.winPath("OUT/free.txt"), "no root, no rule"));
}

}  // namespace
}  // namespace keldan
