// A workspace is untrusted input: journals planted in it (outside paths, "..", relative and host
// paths, a NUL tail, paths through a link, another workspace's journal, one in QIMPEJNL), a
// scratch folder or QIMPEJNL that is a link, a user's own folder named QIMPEJNL, a line cut short
// followed by a second kill, saved bytes no entry claims, and a workspace moved after a kill.
// Every case runs the close-time restore and checks a canary tree outside the workspace and the
// workspace itself byte for byte.
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "app/restore.h"
#include "app/restore_report.h"
#include "platform/identity.h"
#include "support/fileops.h"
#include "support/journal.h"
#include "support/journal_text.h"
#include "support/process_runner.h"
#include "tests/common/recording_runner.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using State = JournalPlace::State;
using testkit::compareSnapshots;
using testkit::snapshotTree;

using testkit::RecordingRunner;

const char kPlantedRun[] = "feedfacefeedfacefeedfacefeedface";

// A temporary folder with a workspace "ws" and, beside it, a canary tree "canary" that nothing
// may touch; snapshots of both as they were found.
class Untrusted : public ::testing::Test {
 public:
  std::string outside(const std::string& rel) const { return tmp.winPath("canary\\" + rel); }

 protected:
  void SetUp() override {
    tmp.write("ws/MYCD/AXPE/NTD.COM", "ntd");
    tmp.write("ws/MYCD/AXPE/03PE.WIM", "the earlier image");
    tmp.write("ws/03PECORE/WXPE/SYSTEM32/PECMD.INI", "workspace script");
    tmp.write("ws/NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI", "nt6 script");
    tmp.write("ws/keldan", "the program");
    tmp.write("canary/SECRET", "secret");
    tmp.write("canary/READONLY", "read-only");
    tmp.write("canary/DIR/F", "f");
    fs::permissions(tmp.hostPath("canary/READONLY"), fs::perms::owner_write,
                    fs::perm_options::remove);
  }
  void TearDown() override {
    stopJournal();
    fs::permissions(tmp.hostPath("canary/READONLY"), fs::perms::owner_write, fs::perm_options::add);
  }

  std::string root() const { return tmp.winPath("ws") + "\\"; }
  void snapshot() {
    wsBefore = snapshotTree(tmp.hostPath("ws"));
    canaryBefore = snapshotTree(tmp.hostPath("canary"));
  }
  Strings canaryChanges() const {
    return compareSnapshots(canaryBefore, snapshotTree(tmp.hostPath("canary")));
  }
  Strings workspaceChanges() const {
    return compareSnapshots(wsBefore, snapshotTree(tmp.hostPath("ws")));
  }
  // The header of a journal of this workspace on this machine (as one written here would be),
  // or of another machine.
  JournalHeader header(bool thisFolder) const {
    const platform::FolderIdentity id = platform::folderIdentity(root());
    JournalHeader h{kPlantedRun, platform::machineIdentity(), id.volume, id.file, root()};
    if (!thisFolder) {
      h.machine = "another-machine";
      h.rootFile ^= 0x5a5a;
      h.root = "Z:\\home\\someone\\pe\\";
    }
    return h;
  }
  void plant(const std::string& folder, const std::string& text) {
    tmp.write("ws/" + folder + "/KELDAN.JNL", text);
  }
  RestoreResult restore(const JournalTrust& trust = {}) {
    return restoreAndClean(root(), rec.runner, {}, trust);
  }
  // The removal the restore started (a process of its own) has ended.
  void waitUntilGone(const std::string& rel) const {
    for (int i = 0; i < 200 && tmp.exists(rel); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(tmp.exists(rel));
  }

  testkit::TempWorkspace tmp;
  testkit::Snapshot wsBefore, canaryBefore;
  RecordingRunner rec;
};

// What the old journal let a planted file do, line by line (the text it wrote: absolute paths),
// and the same changes in today's form, aimed outside by "..", by a host path, by a NUL tail and
// through a link inside the workspace.
struct Planted {
  const char* what;
  std::string oldLine;                // the earlier form, which the old undo acted on
  std::vector<JournalEntry> entries;  // today's form
};

std::vector<Planted> plantedCases(const Untrusted& t, const std::string& root) {
  const std::string secret = t.outside("SECRET"), ro = t.outside("READONLY"),
                    dir = t.outside("DIR");
  return {
      {"create outside",
       "1\tcreate\t" + ro + "\n",
       {{1, JournalOp::Create, "..\\canary\\READONLY", ""}}},
      {"rewrite outside",
       "1\trewrite\t" + secret + "\t" + root + "QIMPETEMP\\KELDAN.SAV\\1\n",
       {{1, JournalOp::Rewrite, "MYCD\\..\\..\\canary\\SECRET", "QIMPETEMP\\KELDAN.SAV\\1"}}},
      {"move outside in",
       "1\tmove\t" + secret + "\t" + root + "MYCD\\AXPE\\X\n",
       {{1, JournalOp::Move, "/tmp/../" + secret.substr(2), "MYCD\\AXPE\\NTD.COM"}}},
      {"move the CD tree out",
       "1\tmove\t" + dir + "\\MYCD\t" + root + "MYCD\n",
       {{1, JournalOp::Move, std::string("MYCD\\X") + '\0' + "\\..\\..\\..\\canary\\DIR", "MYCD"}}},
      {"delete and folders outside",
       "1\tmkdir\t" + dir + "\\NEW\n2\trmdir\t" + dir + "\n3\tdelete\t" + dir + "\\F\t" + root +
           "QIMPETEMP\\KELDAN.SAV\\2\n",
       {{1, JournalOp::MakeFolder, "MYCD\\LINK\\NEW", ""},
        {2, JournalOp::RemoveFolder, "MYCD\\LINK", ""},
        {3, JournalOp::Delete, "MYCD\\LINK\\F", "QIMPETEMP\\KELDAN.SAV\\2"}}},
      {"relative",
       "1\tcreate\t..\\canary\\SECRET\n",
       {{1, JournalOp::Create, "canary\\SECRET", ""}}},
  };
}

// Planted journals, in the earlier form and in today's form both for another machine and with
// this folder's own identity (a guess that came true): nothing outside changes, the workspace stays
// as it was found, the journal and the scratch folder are kept and named. The exit item alone ran
// every old line.
TEST_F(Untrusted, PlantedJournalsNeverReachOutside) {
  tmp.write("ws/QIMPETEMP/KELDAN.SAV/1", "planted bytes");
  tmp.write("ws/QIMPETEMP/KELDAN.SAV/2", "planted bytes");
  tmp.write("canary/DIR/MYCD/INSIDE", "d");
  std::error_code ec;
  fs::create_directory_symlink(tmp.hostPath("canary/DIR"), tmp.hostPath("ws/MYCD/LINK"), ec);
  if (ec) GTEST_SKIP() << "this system made no symbolic link here";
  for (const Planted& p : plantedCases(*this, root())) {
    for (int form = 0; form < 3; ++form) {
      SCOPED_TRACE(std::string(p.what) + (form == 0   ? ", earlier form"
                                          : form == 1 ? ", another machine's"
                                                      : ", this folder's identity"));
      for (const char* folder : {"QIMPETEMP", "QIMPEJNL"}) {
        SCOPED_TRACE(folder);
        std::string text = form == 0 ? p.oldLine : journalHeaderLine(header(form == 2));
        if (form != 0)
          for (const JournalEntry& e : p.entries) text += journalLine(kPlantedRun, e);
        plant(folder, text);
        snapshot();
        const RestoreResult result = restore();
        EXPECT_EQ(canaryChanges(), Strings{});
        EXPECT_EQ(workspaceChanges(), Strings{});
        EXPECT_TRUE(result.anythingKept());
        EXPECT_FALSE(result.scratchRemoved);
        EXPECT_NE(restoreSummary(root(), result), "");
        tmp.remove(std::string("ws/") + folder + "/KELDAN.JNL");
        if (std::string(folder) == "QIMPEJNL") tmp.remove("ws/QIMPEJNL");
      }
    }
  }
}

// Inside the workspace, a planted entry with this folder's identity can still only move a tree
// into the scratch folder: the close then keeps it there, named, instead of deleting it with the
// folder.
TEST_F(Untrusted, WhatTheUndoPutsIntoTheScratchFolderIsNeverDeleted) {
  plant("QIMPETEMP",
        journalHeaderLine(header(true)) +
            journalLine(kPlantedRun, {1, JournalOp::Move, "QIMPETEMP\\junk", "03PECORE"}));
  snapshot();
  const RestoreResult result = restore();
  EXPECT_EQ(canaryChanges(), Strings{});
  EXPECT_EQ(tmp.read("ws/QIMPETEMP/junk/WXPE/SYSTEM32/PECMD.INI"), "workspace script");
  EXPECT_EQ(result.intoScratch, Strings{root() + "QIMPETEMP\\junk"});
  EXPECT_FALSE(result.scratchRemoved);
  EXPECT_EQ(rec.started, Strings{});
}

// Another workspace's journal (the folder it was written for is still there) is not undone without
// the user; confirmed, it acts inside this workspace only, by its relative paths.
TEST_F(Untrusted, AnotherWorkspacesJournalWaitsForTheUser) {
  tmp.write("other/MYCD/AXPE/NTD.COM", "other ntd");
  tmp.mkdir("other/QIMPETEMP");
  const std::string other = tmp.winPath("other") + "\\";
  ASSERT_TRUE(startJournal(other));
  ASSERT_TRUE(parkEntry(other, "MYCD\\AXPE\\NTD.COM"));
  stopJournal();  // killed: the journal stays
  tmp.write("ws/QIMPETEMP/MYCD/AXPE/NTD.COM", "this workspace's parked ntd");
  tmp.remove("ws/MYCD/AXPE/NTD.COM");
  fs::copy_file(tmp.hostPath("other/QIMPETEMP/KELDAN.JNL"),
                tmp.hostPath("ws/QIMPETEMP/KELDAN.JNL"));
  snapshot();
  const testkit::Snapshot otherBefore = snapshotTree(tmp.hostPath("other"));

  RestoreResult result = restore();
  EXPECT_EQ(result.undo.scratch.state, State::Foreign);
  EXPECT_EQ(result.undo.scratch.owner, JournalOwner::OtherFolder);
  EXPECT_EQ(workspaceChanges(), Strings{});
  EXPECT_EQ(rec.started, Strings{});

  JournalTrust trust;
  trust.confirmedRuns.insert(result.undo.scratch.contents.header.run);
  result = restore(trust);
  EXPECT_FALSE(result.anythingKept());
  waitUntilGone("ws/QIMPETEMP");
  EXPECT_EQ(tmp.read("ws/MYCD/AXPE/NTD.COM"), "this workspace's parked ntd");
  EXPECT_EQ(compareSnapshots(otherBefore, snapshotTree(tmp.hostPath("other"))), Strings{});
  EXPECT_EQ(canaryChanges(), Strings{});
}

// A scratch folder or QIMPEJNL that is a link is never looked into: nothing is read through it,
// undone from it, put back from it or removed.
TEST_F(Untrusted, LinkedScratchFolderIsNeverFollowed) {
  for (const char* name : {"QIMPETEMP", "QIMPEJNL"}) {
    SCOPED_TRACE(name);
    tmp.write("canary/LINKED/KELDAN.JNL",
              journalHeaderLine(header(true)) +
                  journalLine(kPlantedRun, {1, JournalOp::Create, "MYCD\\AXPE\\NTD.COM", ""}));
    tmp.write("canary/LINKED/MYCD/AXPE/NTD.COM", "outside ntd");  // a "parked tree"
    tmp.write("canary/LINKED/PECMD.INI", "outside script");       // a "parked script"
    tmp.write("canary/LINKED/TXTSETUPone", "outside txtsetup");
    std::error_code ec;
    fs::create_directory_symlink(tmp.hostPath("canary/LINKED"),
                                 tmp.hostPath(std::string("ws/") + name), ec);
    if (ec) GTEST_SKIP() << "this system made no symbolic link here";
    snapshot();
    const RestoreResult result = restore();
    EXPECT_EQ(canaryChanges(), Strings{});
    EXPECT_EQ(workspaceChanges(), Strings{});
    const JournalPlace& place =
        std::string(name) == "QIMPETEMP" ? result.undo.scratch : result.undo.handed;
    EXPECT_EQ(place.state, State::NotRealFolder);
    EXPECT_FALSE(result.scratchRemoved && std::string(name) == "QIMPETEMP");
    fs::remove(tmp.hostPath(std::string("ws/") + name));
    tmp.remove("canary/LINKED");
  }
}

// A folder of the user's that happens to be named QIMPEJNL holds no journal of ours: the close
// leaves it (and an empty one) as it is, and a UD build's hand-over does not move into it.
TEST_F(Untrusted, AUserFolderNamedQimpejnlIsNeverRemoved) {
  for (bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty" : "with files");
    if (empty)
      tmp.mkdir("ws/QIMPEJNL");
    else
      tmp.write("ws/QIMPEJNL/notes.txt", "the user's notes");
    snapshot();
    const RestoreResult result = putBackWorkspace(root());  // the close without its removal
    EXPECT_FALSE(result.anythingKept());
    EXPECT_TRUE(result.scratchMayGo);
    EXPECT_EQ(workspaceChanges(), Strings{});
    tmp.mkdir("ws/QIMPETEMP");
    ASSERT_TRUE(startJournal(root()));
    EXPECT_FALSE(handOverJournal());
    stopJournal();
    tmp.remove("ws/QIMPETEMP");
    EXPECT_EQ(workspaceChanges(), Strings{});
    tmp.remove("ws/QIMPEJNL");
  }
}

// A build killed while writing a line, whose undo was killed again right after it ended the cut
// line: the third start reads the cut line as no entry (before, it read as a move of the CD tree
// into a folder named after the cut path, which the close then deleted with the scratch folder).
TEST_F(Untrusted, ACutLineFollowedByASecondKill) {
  snapshot();
  tmp.mkdir("ws/QIMPETEMP");
  ASSERT_TRUE(startJournal(root()));
  ASSERT_TRUE(parkEntry(root(), "MYCD\\AXPE\\NTD.COM"));
  stopJournal();
  const std::string run = parseJournal(tmp.read("ws/QIMPETEMP/KELDAN.JNL")).header.run;
  const std::string putBack = journalLine(
      run, {2, JournalOp::Move, "QIMPETEMP\\MYCD\\AXPE\\NTD.COM", "MYCD\\AXPE\\NTD.COM"});
  const std::string cut = putBack.substr(0, putBack.find("\tMYCD\\AXPE\\NTD.COM\t") + 5);
  tmp.write("ws/QIMPETEMP/KELDAN.JNL",
            tmp.read("ws/QIMPETEMP/KELDAN.JNL") + cut + "\n" + journalCutLine(run));
  const RestoreResult result = restore();
  EXPECT_FALSE(result.anythingKept());
  EXPECT_TRUE(result.scratchRemoved);
  waitUntilGone("ws/QIMPETEMP");
  EXPECT_EQ(workspaceChanges(), Strings{});
  EXPECT_EQ(canaryChanges(), Strings{});
}

// Saved bytes that no entry claims (their entry was lost) are kept and named, never deleted with
// the scratch folder.
TEST_F(Untrusted, UnclaimedSavedBytesAreKept) {
  tmp.mkdir("ws/QIMPETEMP");
  ASSERT_TRUE(startJournal(root()));
  ASSERT_TRUE(writeFile(root() + "03PECORE\\WXPE\\SYSTEM32\\PECMD.INI", "generated"));
  stopJournal();
  tmp.write("ws/QIMPETEMP/KELDAN.SAV/9", "an earlier image whose entry is gone");
  const RestoreResult result = restore();
  EXPECT_EQ(tmp.read("ws/03PECORE/WXPE/SYSTEM32/PECMD.INI"), "workspace script");
  EXPECT_EQ(result.undo.unclaimedSaved, Strings{root() + "QIMPETEMP\\KELDAN.SAV\\9"});
  EXPECT_FALSE(result.scratchRemoved);
  EXPECT_NE(keptItemsMessage(root(), result).find("QIMPETEMP\\KELDAN.SAV\\9"), std::string::npos);
}

// An entry that fails its checks is not undone, and neither is an older one that shares a path with
// it; the others are.
TEST_F(Untrusted, EntriesThatDependOnARefusedOneStay) {
  std::error_code ec;
  fs::create_directory_symlink(tmp.hostPath("canary/DIR"), tmp.hostPath("ws/MYCD/LINK"), ec);
  if (ec) GTEST_SKIP() << "this system made no symbolic link here";
  tmp.write("ws/QIMPETEMP/MYCD/AXPE/NTD.COM", "parked ntd");
  tmp.write("ws/QIMPETEMP/NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI", "parked nt6 script");
  tmp.remove("ws/MYCD/AXPE/NTD.COM");
  tmp.remove("ws/NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI");
  plant("QIMPETEMP",
        journalHeaderLine(header(true)) +
            journalLine(kPlantedRun, {1, JournalOp::Move, "MYCD\\AXPE\\NTD.COM",
                                      "QIMPETEMP\\MYCD\\AXPE\\NTD.COM"}) +
            journalLine(kPlantedRun, {2, JournalOp::Move, "MYCD\\LINK\\NTD.COM",
                                      "QIMPETEMP\\MYCD\\AXPE\\NTD.COM"}) +
            journalLine(kPlantedRun, {3, JournalOp::Move, "NT6XCORE\\WINDOWS\\SYSTEM32\\PECMD.INI",
                                      "QIMPETEMP\\NT6XCORE\\WINDOWS\\SYSTEM32\\PECMD.INI"}));
  snapshot();
  const RestoreResult result = restore();
  EXPECT_EQ(canaryChanges(), Strings{});
  EXPECT_EQ(tmp.read("ws/NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI"), "parked nt6 script");
  EXPECT_EQ(tmp.read("ws/QIMPETEMP/MYCD/AXPE/NTD.COM"), "parked ntd");
  const std::string journal = root() + "QIMPETEMP\\KELDAN.JNL";
  EXPECT_EQ(result.undo.refused,
            (std::vector<RefusedEntry>{{journal, 2, "MYCD\\LINK\\NTD.COM",
                                        RefusalReason::ThroughLink, PathRefusal::None, 0},
                                       {journal, 1, "MYCD\\AXPE\\NTD.COM",
                                        RefusalReason::DependsOnAnother, PathRefusal::None, 2}}));
  EXPECT_FALSE(result.scratchRemoved);
}

// A workspace killed half way through a build and then moved (renamed on its volume, or copied
// elsewhere and the original removed, as a move to another disk does) is put back in its new
// place, without a question; its old place is not touched.
TEST_F(Untrusted, AWorkspaceMovedAfterAKillIsUndoneInItsNewPlace) {
  for (bool sameVolume : {true, false}) {
    SCOPED_TRACE(sameVolume ? "renamed" : "copied and the original removed");
    // Where the system keeps no machine identity a moved workspace's journal is foreign.
    if (!sameVolume && platform::machineIdentity().empty()) continue;
    snapshot();
    tmp.mkdir("ws/QIMPETEMP");
    ASSERT_TRUE(startJournal(root()));
    ASSERT_TRUE(parkEntry(root(), "MYCD\\AXPE\\NTD.COM"));
    ASSERT_TRUE(writeFile(root() + "03PECORE\\WXPE\\SYSTEM32\\PECMD.INI", "generated"));
    const SetAside aside = setAsideForReplacement(root() + "MYCD\\AXPE\\03PE.WIM");
    ASSERT_TRUE(aside.ok);
    stopJournal();  // the kill
    if (sameVolume) {
      fs::rename(tmp.hostPath("ws"), tmp.hostPath("moved"));
    } else {
      fs::copy(tmp.hostPath("ws"), tmp.hostPath("moved"), fs::copy_options::recursive);
      fs::remove_all(tmp.hostPath("ws"));
    }
    RecordingRunner runner;
    const RestoreResult result = restoreAndClean(tmp.winPath("moved") + "\\", runner.runner);
    EXPECT_EQ(result.undo.scratch.state, State::Own);
    EXPECT_EQ(result.undo.scratch.owner,
              sameVolume ? JournalOwner::ThisFolder : JournalOwner::MovedHere);
    EXPECT_FALSE(result.anythingKept());
    waitUntilGone("moved/QIMPETEMP");
    EXPECT_EQ(compareSnapshots(wsBefore, snapshotTree(tmp.hostPath("moved"))), Strings{});
    EXPECT_FALSE(tmp.exists("ws"));
    EXPECT_EQ(canaryChanges(), Strings{});
    fs::rename(tmp.hostPath("moved"), tmp.hostPath("ws"));
  }
}

}  // namespace
}  // namespace keldan
