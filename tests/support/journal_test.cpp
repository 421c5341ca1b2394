// The restore journal end to end on a small workspace: the file helpers journal what they change,
// and the undo puts the workspace back byte for byte, newest first, without losing anything where
// an old place is taken. Kills are played by cutting the journal or the changes short.
#include "support/journal.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/fileops.h"
#include "support/journal_undo.h"
#include "support/workspace_paths.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

using testkit::compareSnapshots;
using testkit::snapshotTree;
using Strings = std::vector<std::string>;

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.writeAll({"MYCD/AXPE/A.BIN", "MYCD/AXPE/SUB/B.BIN", "NT6XCORE/AXPE/C.BIN",
                 "03PECORE/WXPE/PECMD.INI", "03PEMUC/HALAPIC.DLL", "QIMPETEMP/"});
    ws.write("MYCD/AXPE/SAME.TXT", "cd");
    ws.write("NT6XCORE/AXPE/SAME.TXT", "core");
    before = snapshotTree(ws.root());
    startJournal(root());
  }
  void TearDown() override { stopJournal(); }

  std::string root() const { return ws.winPath(); }
  std::string at(const std::string& rel) const { return ws.winPath(rel); }
  // The workspace apart from the scratch folder, compared with how it was found.
  Strings differencesAfterUndo(std::vector<KeptItem>* kept = nullptr) {
    stopJournal();
    const UndoOutcome outcome = undoJournal(root());
    if (kept) *kept = outcome.kept;
    testkit::Snapshot after = snapshotTree(ws.root());
    for (auto* snap : {&before, &after})
      for (auto it = snap->begin(); it != snap->end();)
        it = it->first.rfind("QIMPETEMP", 0) == 0 ? snap->erase(it) : std::next(it);
    return compareSnapshots(before, after);
  }
  std::string journalText() const { return ws.read("QIMPETEMP/KELDAN.JNL"); }

  testkit::TempWorkspace ws;
  testkit::Snapshot before;
};

// Parks, moves into new folders, merges onto a tree with a file of the same name, a rewrite, a new
// file, a copy and a delete: the undo takes every one back.
TEST_F(JournalTest, EveryKindOfChangeGoesBack) {
  ASSERT_TRUE(parkEntry(root(), "03PECORE\\WXPE\\PECMD.INI"));
  ASSERT_TRUE(writeFile(at("03PECORE\\WXPE\\PECMD.INI"), "generated"));
  ASSERT_TRUE(shellMove(at("03PEMUC\\HALAPIC.DLL"), at("03PECORE\\WXPE\\SYSTEM32\\HALAPIC.DLL")));
  ASSERT_TRUE(shellMove(at("MYCD\\AXPE"), at("NT6XCORE")));  // merges, SAME.TXT replaced
  ASSERT_TRUE(writeFile(at("NT6XCORE\\AXPE\\C.BIN"), "rewritten"));
  ASSERT_TRUE(copyNoOverwrite(at("NT6XCORE\\AXPE\\C.BIN"), at("03PEMUC\\C.BIN")));
  ASSERT_TRUE(makeFolders(at("MYCD\\AXPE\\MARKER\\Z")));
  ASSERT_TRUE(removeFile(at("NT6XCORE\\AXPE\\SUB\\B.BIN")));
  EXPECT_EQ(ws.read("NT6XCORE/AXPE/SAME.TXT"), "cd");
  EXPECT_FALSE(ws.exists("MYCD/AXPE/A.BIN"));

  std::vector<KeptItem> kept;
  EXPECT_EQ(differencesAfterUndo(&kept), Strings{});
  EXPECT_EQ(kept, std::vector<KeptItem>{});
  // A second undo (a kill after the first) finds everything marked and changes nothing.
  EXPECT_EQ(undoJournal(root()).kept, std::vector<KeptItem>{});
  EXPECT_EQ(differencesAfterUndo(), Strings{});
}

// An empty folder of the workspace that a step removes (one the user had) comes back; a folder
// with something in it is not removed.
TEST_F(JournalTest, AnEmptyFolderRemovedComesBack) {
  stopJournal();
  ws.mkdir("NT6XCORE/AXPE/NT6X");
  before = snapshotTree(ws.root());
  startJournal(root());
  EXPECT_TRUE(removeFolderIfEmpty(at("NT6XCORE\\AXPE\\NT6X")));
  EXPECT_FALSE(removeFolderIfEmpty(at("NT6XCORE\\AXPE")));
  EXPECT_FALSE(ws.exists("NT6XCORE/AXPE/NT6X"));
  EXPECT_EQ(differencesAfterUndo(), Strings{});
}

// The scratch folder's own files are the build's business: moving tools around in it is not
// journaled, and neither are the outputs named for good.
TEST_F(JournalTest, OnlyTheWorkspaceOutsideTheScratchFolderIsJournaled) {
  ASSERT_TRUE(writeFile(at("QIMPETEMP\\imagex.exe"), "tool", true));
  ASSERT_TRUE(shellMove(at("QIMPETEMP\\imagex.exe"), at("QIMPETEMP\\x.exe")));
  ws.write("Mini_DirER.ISO", "old image");
  ASSERT_TRUE(backupToBak(at("Mini_DirER.ISO")));
  EXPECT_EQ(parseJournal(journalText()).entries, std::vector<JournalEntry>{});
}

// The undo never destroys: an item whose old place is taken stays where it is, and so does the
// item in its old place; both are named.
TEST_F(JournalTest, ATakenOldPlaceKeepsBoth) {
  ASSERT_TRUE(parkEntry(root(), "MYCD\\AXPE\\A.BIN"));
  ws.write("MYCD/AXPE/A.BIN", "someone else's");  // not through the helpers: not journaled
  std::vector<KeptItem> kept;
  EXPECT_EQ(differencesAfterUndo(&kept), Strings{"changed MYCD/AXPE/A.BIN"});
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].from, root() + "MYCD\\AXPE\\A.BIN");
  EXPECT_EQ(kept[0].where, root() + "QIMPETEMP\\MYCD\\AXPE\\A.BIN");
  EXPECT_EQ(ws.read("QIMPETEMP/MYCD/AXPE/A.BIN"), "MYCD/AXPE/A.BIN");
}

// A folder moved away whose old place holds a new folder (a tool's output written there) goes back
// into it; only a file whose name is taken in both stays, and is named.
TEST_F(JournalTest, AFolderMergesBackIntoItsRemadeOldPlace) {
  ASSERT_TRUE(shellMove(at("MYCD\\AXPE\\SUB"), at("NT6XCORE\\AXPE")));
  ws.write("MYCD/AXPE/SUB/OUTPUT.WIM", "made by a tool");
  ws.write("MYCD/AXPE/SUB/B.BIN", "made by a tool too");
  std::vector<KeptItem> kept;
  EXPECT_EQ(differencesAfterUndo(&kept),
            (Strings{"changed MYCD/AXPE/SUB/B.BIN", "added MYCD/AXPE/SUB/OUTPUT.WIM",
                     "added NT6XCORE/AXPE/SUB", "added NT6XCORE/AXPE/SUB/B.BIN"}));
  EXPECT_EQ(kept, (std::vector<KeptItem>{
                      {root() + "NT6XCORE\\AXPE\\SUB\\B.BIN", root() + "MYCD\\AXPE\\SUB\\B.BIN"}}));
  EXPECT_EQ(ws.read("NT6XCORE/AXPE/SUB/B.BIN"), "MYCD/AXPE/SUB/B.BIN");
}

// A kill right after an entry was written and before its change: the undo finds the change
// never happened and leaves everything as it is; a last line cut short is no entry at all.
TEST_F(JournalTest, EntriesThatNeverTookEffectAreSkipped) {
  Journal* journal = runningJournal();
  ASSERT_NE(journal, nullptr);
  ASSERT_TRUE(journal->record(JournalOp::Move, at("MYCD\\AXPE\\A.BIN"), at("QIMPETEMP\\A.BIN")));
  ASSERT_TRUE(journal->record(JournalOp::Create, at("NT6XCORE\\AXPE\\NEW.INI")));
  ASSERT_TRUE(journal->record(JournalOp::MakeFolder, at("MYCD\\AXPE\\SUB")));  // not empty: stays
  ASSERT_TRUE(platform::appendFileDurable(ws.winPath("QIMPETEMP\\KELDAN.JNL"), "4\tmove\tZ:\\"));
  EXPECT_EQ(differencesAfterUndo(), Strings{});
}

// A write cut short leaves its pending file beside the target; the undo removes it with the
// created file.
TEST_F(JournalTest, AnUnfinishedWriteGoes) {
  ASSERT_TRUE(runningJournal()->record(JournalOp::Create, at("MYCD\\AXPE\\NEW.INI")));
  ws.write(std::string("MYCD/AXPE/NEW.INI") + platform::kPendingWriteSuffix, "half");
  EXPECT_EQ(differencesAfterUndo(), Strings{});
}

// A change the journal cannot take is not made: the helper fails and the workspace stays.
TEST_F(JournalTest, NoJournalNoChange) {
  ws.remove("QIMPETEMP");
  ws.write("QIMPETEMP", "a file where the folder should be");
  EXPECT_FALSE(shellMove(at("MYCD\\AXPE\\A.BIN"), at("NT6XCORE")));
  EXPECT_FALSE(writeFile(at("MYCD\\AXPE\\A.BIN"), "new"));
  EXPECT_FALSE(makeFolders(at("MYCD\\NEW")));
  EXPECT_FALSE(removeFile(at("MYCD\\AXPE\\A.BIN")));
  stopJournal();
  ws.remove("QIMPETEMP");
  EXPECT_EQ(differencesAfterUndo(), Strings{});
}

// An earlier image set aside for a capture comes back when no new image came; once the new one
// stands it goes for good, and the undo leaves the new one. A read-only one is not set aside.
TEST_F(JournalTest, AFileSetAsideForItsReplacement) {
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "not replaced");
    ws.write("MYCD/AXPE/03PE.WIM", "old image");
    before = snapshotTree(ws.root());
    startJournal(root());
    const SetAside aside = setAsideForReplacement(at("MYCD\\AXPE\\03PE.WIM"));
    ASSERT_TRUE(aside.ok);
    EXPECT_FALSE(ws.exists("MYCD/AXPE/03PE.WIM"));
    if (replaced) {
      ws.write("MYCD/AXPE/03PE.WIM", "new image");  // the capture tool's output, not journaled
      keepReplacement(aside);
      EXPECT_FALSE(platform::pathExists(aside.saved));
    }
    std::vector<KeptItem> kept;
    EXPECT_EQ(differencesAfterUndo(&kept),
              replaced ? Strings{"changed MYCD/AXPE/03PE.WIM"} : Strings{});
    EXPECT_EQ(kept, std::vector<KeptItem>{});
  }
  ASSERT_TRUE(platform::setAttributes(at("MYCD\\AXPE\\03PE.WIM"), platform::kAttrReadOnly));
  startJournal(root());
  EXPECT_FALSE(setAsideForReplacement(at("MYCD\\AXPE\\03PE.WIM")).ok);
  EXPECT_EQ(ws.read("MYCD/AXPE/03PE.WIM"), "new image");
  platform::setAttributes(at("MYCD\\AXPE\\03PE.WIM"), platform::kAttrNormal);
}

// The UD sibling program removes the scratch folder while the build's work trees are out of place.
// The journal is handed over beside the scratch folder first and takes the follow-up's moves; a
// kill at each moment of that window (the hand-over itself cut short included) leaves a journal
// that the next start undoes, with the saved bytes it needs, and then removes.
enum class StopAt { HandOverCutShort, HandedOver, SiblingDone, FollowUpMoved };

class HandedJournal : public JournalTest, public ::testing::WithParamInterface<StopAt> {
 protected:
  // The worker's and the build's changes: a file into a work tree, a file deleted (its only copy
  // now in the saved bytes), a file rewritten.
  void changesBeforeTheSibling() {
    ASSERT_TRUE(shellMove(at("MYCD\\AXPE\\A.BIN"), at("direrNT6Xcd1\\AXPE\\A.BIN")));
    ASSERT_TRUE(removeFile(at("NT6XCORE\\AXPE\\C.BIN")));
    ASSERT_TRUE(writeFile(at("03PECORE\\WXPE\\PECMD.INI"), "generated"));
  }
};

TEST_P(HandedJournal, AKillInTheSiblingWindowIsUndone) {
  changesBeforeTheSibling();
  if (GetParam() == StopAt::HandOverCutShort) {  // the saved bytes moved, the journal not yet
    ws.mkdir(kHandedJournalFolderName);
    ASSERT_TRUE(platform::moveFilePlain(at("QIMPETEMP\\KELDAN.SAV"), at("QIMPEJNL\\KELDAN.SAV")));
  } else {
    ASSERT_TRUE(handOverJournal());
    EXPECT_TRUE(ws.isFile("QIMPEJNL/KELDAN.JNL"));
    EXPECT_FALSE(ws.exists("QIMPETEMP/KELDAN.JNL"));
  }
  if (GetParam() >= StopAt::SiblingDone) ws.remove("QIMPETEMP");
  if (GetParam() >= StopAt::FollowUpMoved) {
    ASSERT_TRUE(shellMove(at("direrNT6Xcd1\\AXPE"), at("MYCD")));
  }

  std::vector<KeptItem> kept;
  EXPECT_EQ(differencesAfterUndo(&kept), Strings{});
  EXPECT_EQ(kept, std::vector<KeptItem>{});
  EXPECT_FALSE(ws.exists("QIMPEJNL"));
}

std::string momentName(const ::testing::TestParamInfo<StopAt>& info) {
  const char* const names[] = {"HandOverCutShort", "HandedOver", "SiblingDone", "FollowUpMoved"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Moments, HandedJournal,
                         ::testing::Values(StopAt::HandOverCutShort, StopAt::HandedOver,
                                           StopAt::SiblingDone, StopAt::FollowUpMoved),
                         momentName);

// A follow-up that ran to its end: the handed-over journal goes, and with it the undo; what the
// build changed for good stays.
TEST_F(JournalTest, AHandedOverJournalEndsWithTheFollowUp) {
  ASSERT_TRUE(writeFile(at("03PECORE\\WXPE\\PECMD.INI"), "generated"));
  ASSERT_TRUE(handOverJournal());
  ws.remove("QIMPETEMP");
  endHandedJournal(root());
  EXPECT_FALSE(ws.exists("QIMPEJNL"));
  EXPECT_EQ(differencesAfterUndo(), Strings{"changed 03PECORE/WXPE/PECMD.INI"});
}

}  // namespace
}  // namespace keldan
