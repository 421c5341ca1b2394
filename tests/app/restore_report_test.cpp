// The texts about a restore that kept something: the closing message, the run's last line and the
// notes, as exact strings for each kind of thing kept.
#include "app/restore_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace keldan {
namespace {

// Feeds hand-built restore results to the three text functions and compares what they return; no
// journal is read and no file is touched. The message box text, the one-line summary and the notes
// are made from the same result, so a new kind of kept thing needs its wording checked in each.
// Paths below kRoot are expected without that prefix, while the folder a journal was written for
// lies outside it and appears in full.
const std::string kRoot = "Z:\\pe\\ws\\";
const char kJournal[] = "Z:\\pe\\ws\\QIMPETEMP\\KELDAN.JNL";

JournalPlace place(JournalPlace::State state, JournalOwner owner = JournalOwner::OtherMachine) {
  JournalPlace p;
  p.state = state;
  p.folder = "Z:\\pe\\ws\\QIMPETEMP";
  p.file = kJournal;
  p.owner = owner;
  p.contents.header.root = "Z:\\home\\someone\\pe\\";
  p.contents.problem = JournalProblem::Damaged;
  p.contents.problemLine = 7;
  return p;
}

// A default result means nothing was kept, and all three texts must then be empty, not a bare
// heading.
TEST(RestoreReport, PutBackSaysNothing) {
  const RestoreResult result;
  EXPECT_EQ(keptItemsMessage(kRoot, result), "");
  EXPECT_EQ(restoreSummary(kRoot, result), "");
  EXPECT_TRUE(restoreNotes(kRoot, result).empty());
}

TEST(RestoreReport, EachKindOfThingKept) {
  const struct {
    const char* name;
    std::function<void(RestoreResult&)> fill;
    const char* line;     // of the message, after its head
    const char* summary;  // the run's last line says
  } cases[] = {
      {"another machine's journal",
       [](RestoreResult& r) { r.undo.scratch = place(JournalPlace::State::Foreign); },
       "QIMPETEMP\\KELDAN.JNL：不是本程序在这台电脑上为这个文件夹写的还原日志（它是为Z:\\home\\"
       "someone\\pe\\写的），没有按它还原",
       "QIMPETEMP\\KELDAN.JNL left as it is (a journal written for Z:\\home\\someone\\pe\\ on "
       "another machine)"},
      {"a copy's original's journal",
       [](RestoreResult& r) {
         // Only the owner differs from the case before, and it alone changes the ending from
         // "another machine" to "a folder still there".
         r.undo.scratch = place(JournalPlace::State::Foreign, JournalOwner::OtherFolder);
       },
       "QIMPETEMP\\KELDAN.JNL：不是本程序在这台电脑上为这个文件夹写的还原日志（它是为Z:\\home\\"
       "someone\\pe\\写的，那个文件夹仍在原处），没有按它还原",
       "QIMPETEMP\\KELDAN.JNL left as it is (a journal written for Z:\\home\\someone\\pe\\, a "
       "folder still there)"},
      {"an unreadable journal",
       [](RestoreResult& r) { r.undo.scratch = place(JournalPlace::State::Unreadable); },
       "QIMPETEMP\\KELDAN.JNL：还原日志无法读取（第7行已损坏），没有按它还原",
       "QIMPETEMP\\KELDAN.JNL left as it is (an unreadable journal: line 7 is damaged)"},
      {"a linked scratch folder",
       [](RestoreResult& r) { r.undo.scratch = place(JournalPlace::State::NotRealFolder); },
       "QIMPETEMP：不是真正的文件夹（链接、挂载点或文件），程序没有动它",
       "QIMPETEMP left as it is (not a real folder)"},
      {"an item whose place is taken",
       [](RestoreResult& r) {
         // The first path is where the item lies now, the second the place it came from.
         r.undo.kept.push_back({"Z:\\pe\\ws\\QIMPETEMP\\MYCD\\A", "Z:\\pe\\ws\\MYCD\\A"});
       },
       "QIMPETEMP\\MYCD\\A（原位置MYCD\\A已被占用）",
       "1 item could not go back (QIMPETEMP\\MYCD\\A)"},
      {"saved bytes no entry claims",
       [](RestoreResult& r) {
         r.undo.unclaimedSaved.push_back("Z:\\pe\\ws\\QIMPETEMP\\KELDAN.SAV\\9");
       },
       "QIMPETEMP\\KELDAN.SAV\\9（没有还原日志记录的备份内容）",
       "1 saved copy no journal entry claims (QIMPETEMP\\KELDAN.SAV\\9)"},
      {"an entry through a link",
       [](RestoreResult& r) {
         // The entry number 5 appears in the message but not in the summary, which gives only the
         // path. PathRefusal stays None because the reason is the link, not the name.
         r.undo.refused.push_back(
             {kJournal, 5, "MYCD\\LINK\\X", RefusalReason::ThroughLink, PathRefusal::None, 0});
       },
       "QIMPETEMP\\KELDAN.JNL第5项（MYCD\\LINK\\X）没有还原：路径经过链接",
       "1 journal entry was not undone (MYCD\\LINK\\X)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new result for each case, so that only one kind of thing is reported at a time.
    RestoreResult result;
    c.fill(result);
    EXPECT_EQ(
        keptItemsMessage(kRoot, result),
        std::string("以下内容未能还原，已原样保留（临时文件夹QIMPETEMP也已保留），请手动处理："
                    "\r      ") +
            c.line);
    EXPECT_EQ(restoreSummary(kRoot, result), c.summary);
  }
}

// A journal with thousands of refused entries: the box lists twenty and counts the rest, the line
// names three, the record a hundred.
TEST(RestoreReport, ThousandsOfRefusedEntriesAreCounted) {
  RestoreResult result;
  for (uint64_t n = 1; n <= 5000; ++n)
    result.undo.refused.push_back({kJournal, n, "MYCD\\X" + std::to_string(n), RefusalReason::Name,
                                   PathRefusal::DotOrEmptyPart, 0});
  const std::string message = keptItemsMessage(kRoot, result);
  // Each listed item starts with a carriage return: twenty items and the closing count line make
  // 21.
  EXPECT_EQ(std::count(message.begin(), message.end(), '\r'), 21);
  // 5000 entries less the twenty listed leaves 4980.
  EXPECT_NE(message.find("……另有4980项"), std::string::npos);
  EXPECT_EQ(restoreSummary(kRoot, result),
            "5000 journal entries were not undone (MYCD\\X1, MYCD\\X2, MYCD\\X3 and 4997 more)");
  const std::vector<std::string> notes = restoreNotes(kRoot, result);
  // One hundred entries and one closing note. Fatal, because the first and last elements are read
  // next.
  ASSERT_EQ(notes.size(), 101u);
  EXPECT_EQ(notes[0],
            "QIMPETEMP\\KELDAN.JNL entry 1 (MYCD\\X1) not undone: it names a \".\", \"..\" or "
            "empty part");
  EXPECT_EQ(notes.back(), "and 4900 more entries not undone");
}

// A moved workspace's journal, and a confirmed one, are noted when undone.
TEST(RestoreReport, NotesOfJournalsUndoneForAnotherFolder) {
  RestoreResult result;
  // Both journals are Own, so both were undone; the owner decides whether the note speaks of a
  // moved workspace or of a confirmed journal. The scratch journal's note comes first.
  result.undo.scratch = place(JournalPlace::State::Own, JournalOwner::MovedHere);
  result.undo.handed = place(JournalPlace::State::Own, JournalOwner::OtherMachine);
  result.undo.handed.file = "Z:\\pe\\ws\\QIMPEJNL\\KELDAN.JNL";
  EXPECT_EQ(restoreNotes(kRoot, result),
            (std::vector<std::string>{
                "QIMPETEMP\\KELDAN.JNL was written for Z:\\home\\someone\\pe\\ on this machine, "
                "which is no longer there: the workspace moved, and it was undone here",
                "QIMPEJNL\\KELDAN.JNL was written for Z:\\home\\someone\\pe\\; confirmed, it was "
                "undone here"}));
  // An undone journal leaves nothing for the user to handle, so it is noted but raises no closing
  // message.
  EXPECT_EQ(keptItemsMessage(kRoot, result), "");
}

}  // namespace
}  // namespace keldan
