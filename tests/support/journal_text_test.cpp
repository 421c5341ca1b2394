// The text of the restore journal: the header and the lines written and read back, the checksum
// that keeps a cut, damaged or foreign line from ever being an entry, the journal that does not
// read as a whole, the folding of full paths, and whose journal it is.
#include "support/journal_text.h"

#include <gtest/gtest.h>

#include "support/journal_owner.h"

namespace keldan {
namespace {

using Entries = std::vector<JournalEntry>;
using State = JournalContents::State;

const char kRun[] = "0123456789abcdef0123456789abcdef";
const JournalHeader kHeader{kRun, "3d1219c7c4c5404aaa1f6d2a48adfda4", 0x803, 0x1a2b,
                            "Z:\\pe\\ws\\"};

std::string header() { return journalHeaderLine(kHeader); }

TEST(JournalText, HeaderAndLinesAsWritten) {
  EXPECT_EQ(
      header(),
      "KELDAN-JOURNAL\t2\t0123456789abcdef0123456789abcdef\t3d1219c7c4c5404aaa1f6d2a48adfda4\t"
      "0000000000000803:0000000000001a2b\tZ:\\pe\\ws\\\t" +
          header().substr(header().size() - 9));
  const struct {
    JournalEntry entry;
    const char* body;
  } cases[] = {
      {{1, JournalOp::Move, "MYCD\\A", "QIMPETEMP\\MYCD\\A"},
       "1\tmove\tMYCD\\A\tQIMPETEMP\\MYCD\\A"},
      {{2, JournalOp::Delete, "MYCD\\A", "QIMPETEMP\\KELDAN.SAV\\1"},
       "2\tdelete\tMYCD\\A\tQIMPETEMP\\KELDAN.SAV\\1"},
      {{3, JournalOp::Copy, "MYCD\\A", "MYCD\\B"}, "3\tcopy\tMYCD\\A\tMYCD\\B"},
      {{4, JournalOp::Create, "MYCD\\A", ""}, "4\tcreate\tMYCD\\A"},
      {{5, JournalOp::Rewrite, "MYCD\\A", "QIMPETEMP\\KELDAN.SAV\\2"},
       "5\trewrite\tMYCD\\A\tQIMPETEMP\\KELDAN.SAV\\2"},
      {{6, JournalOp::MakeFolder, "MYCD\\D", ""}, "6\tmkdir\tMYCD\\D"},
      {{7, JournalOp::RemoveFolder, "MYCD\\D", ""}, "7\trmdir\tMYCD\\D"},
      // Characters that would break a line are escaped, and so is the escape character.
      {{8, JournalOp::Move, "a\tb%c\r\nd", "e"}, "8\tmove\ta%09b%25c%0D%0Ad\te"},
  };
  std::string text = header();
  for (const auto& c : cases) {
    const std::string line = journalLine(kRun, c.entry);
    ASSERT_EQ(line.size(), std::string(c.body).size() + 10) << c.body;
    EXPECT_EQ(line.substr(0, line.size() - 10), c.body);
    EXPECT_EQ(line.find_first_not_of("0123456789abcdef", line.size() - 9), line.size() - 1);
    text += line;
  }
  const JournalContents read = parseJournal(text);
  ASSERT_EQ(read.state, State::Read);
  EXPECT_EQ(read.header, kHeader);
  ASSERT_EQ(read.entries.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(read.entries[i], cases[i].entry);
  EXPECT_EQ(read.lastNumber, 8u);
  EXPECT_FALSE(read.cutTail);
}

TEST(JournalText, UndoGoesNewestFirstSkipsWhatWasPutBackAndStopsAtTheEnd) {
  std::string text = header() + journalLine(kRun, {1, JournalOp::MakeFolder, "MYCD\\D", ""}) +
                     journalLine(kRun, {2, JournalOp::Move, "MYCD\\A", "MYCD\\D\\A"}) +
                     journalLine(kRun, {3, JournalOp::Create, "MYCD\\A", ""}) +
                     journalUndoneLine(kRun, 3);
  JournalContents read = parseJournal(text);
  EXPECT_EQ(read.undone, (std::set<uint64_t>{3}));
  const Entries todo = entriesToUndo(read);
  ASSERT_EQ(todo.size(), 2u);
  EXPECT_EQ(todo[0].number, 2u);
  EXPECT_EQ(todo[1].number, 1u);

  read = parseJournal(text + journalEndLine(kRun));
  EXPECT_EQ(read.state, State::Read);
  EXPECT_TRUE(read.ended);
  EXPECT_EQ(entriesToUndo(read), Entries{});
}

// A kill may cut the last line anywhere: the cut line is no entry, however it ends, and once the
// undo has ended it and said so ("cut"), the journal goes on reading as a whole after a second
// kill. Without the checksum a cut path read as a whole entry (a move of MYCD into a folder named
// after the cut).
TEST(JournalText, ACutLineIsNeverAnEntry) {
  const std::string whole =
      header() + journalLine(kRun, {1, JournalOp::Move, "MYCD\\A", "MYCD\\B"});
  const std::string next =
      journalLine(kRun, {2, JournalOp::Move, "MYCD", "QIMPETEMP\\MYCD\\AXPE\\SUB"});
  // (A line that lacks only its line feed is whole: once ended, it is the entry it says.)
  for (size_t cut = 0; cut + 1 < next.size(); ++cut) {
    const std::string torn = whole + next.substr(0, cut);
    JournalContents read = parseJournal(torn);
    EXPECT_EQ(read.state, State::Read) << cut;
    EXPECT_EQ(read.entries.size(), 1u) << cut;
    EXPECT_EQ(read.cutTail, cut > 0) << cut;
    // The undo ends the cut line and says so; more lines follow (the second run's marks).
    const std::string ended =
        torn + (cut > 0 ? "\n" + journalCutLine(kRun) : "") + journalUndoneLine(kRun, 1);
    read = parseJournal(ended);
    EXPECT_EQ(read.state, State::Read) << cut;
    EXPECT_EQ(read.entries.size(), 1u) << cut;
    EXPECT_EQ(read.undone, (std::set<uint64_t>{1})) << cut;
    // Ended with a bare line feed, as the old journal did, the cut line would be damage.
    if (cut > 0) {
      EXPECT_EQ(parseJournal(torn + "\n").state, State::Unreadable) << cut;
    }
  }
  // A journal cut short before its first line was whole holds nothing.
  for (size_t cut = 0; cut < header().size(); ++cut)
    EXPECT_EQ(parseJournal(header().substr(0, cut)).state, State::Empty) << cut;
}

// Damage anywhere, a line of another run, numbers out of order, a mark of a change that is not
// there, lines after the end: the journal does not read as a whole, and nothing of it is undone.
TEST(JournalText, AJournalThatDoesNotReadAsAWholeIsUnreadable) {
  const std::string one = journalLine(kRun, {1, JournalOp::Create, "MYCD\\A", ""});
  const std::string two = journalLine(kRun, {2, JournalOp::Create, "MYCD\\B", ""});
  std::string flipped = two;
  flipped[3] = 'c';  // "2\tcreate" -> "2\tcceate": the sum does not add up
  const char kOtherRun[] = "ffffffffffffffffffffffffffffffff";
  const struct {
    std::string text;
    JournalProblem problem;
    size_t line;
  } cases[] = {
      {one + two, JournalProblem::NoHeader, 1},
      {"KELDAN-JOURNAL\t2\tnot a journal\n" + one, JournalProblem::NoHeader, 1},
      {header() + flipped + one, JournalProblem::Damaged, 2},
      {header() + one + flipped, JournalProblem::Damaged, 3},
      {header() + one + journalLine(kOtherRun, {2, JournalOp::Create, "MYCD\\B", ""}),
       JournalProblem::Damaged, 3},
      {header() + one + "\n" + two, JournalProblem::Damaged, 3},
      {header() + two, JournalProblem::OutOfOrder, 2},
      {header() + one + one, JournalProblem::OutOfOrder, 3},
      {header() + one + journalUndoneLine(kRun, 2), JournalProblem::UnknownMark, 3},
      {header() + one + journalEndLine(kRun) + two, JournalProblem::AfterEnd, 4},
      {header() + std::string(kMaxJournalBytes, 'x'), JournalProblem::TooLarge, 0},
  };
  for (const auto& c : cases) {
    const JournalContents read = parseJournal(c.text);
    EXPECT_EQ(read.state, State::Unreadable) << c.line;
    EXPECT_EQ(read.problem, c.problem) << c.line;
    EXPECT_EQ(read.problemLine, c.line);
    EXPECT_EQ(entriesToUndo(read), Entries{});
  }
  // Lines that are no line of ours at all.
  for (const char* line : {"\n", "1\tcreate\tMYCD\\A\n", "1\tcreate\tMYCD\\A\t00000000\n",
                           "1\tjump\tMYCD\\A\tMYCD\\B\n", "x\n"})
    EXPECT_EQ(parseJournal(header() + line).problem, JournalProblem::Damaged) << line;
}

TEST(JournalText, FullPathsAreFolded) {
  const struct {
    const char* path;
    const char* folded;
  } cases[] = {
      {"Z:\\W\\QIMPETEMP\\..\\MYCD\\", "Z:\\W\\MYCD"},
      {"Z:\\W\\.\\A\\\\B", "Z:\\W\\A\\B"},
      {"Z:/W/A", "Z:\\W\\A"},
      {"Z:\\..\\A", "Z:\\A"},
      {"Z:\\", "Z:"},
  };
  for (const auto& c : cases) EXPECT_EQ(foldJournalPath(c.path), c.folded) << c.path;
}

TEST(JournalText, SameOrBelowIgnoresLetterCase) {
  EXPECT_TRUE(isSameOrBelow("Z:\\W\\qimpetemp\\A", "Z:\\W\\QIMPETEMP"));
  EXPECT_TRUE(isSameOrBelow("Z:\\W\\QIMPETEMP", "Z:\\W\\QIMPETEMP\\"));
  EXPECT_TRUE(isSameOrBelow("Z:\\W\\QIMPETEMP\\..\\MYCD", "Z:\\W\\"));
  EXPECT_FALSE(isSameOrBelow("Z:\\W\\QIMPETEMP\\..\\MYCD", "Z:\\W\\QIMPETEMP"));
  EXPECT_FALSE(isSameOrBelow("Z:\\W\\QIMPETEMP2", "Z:\\W\\QIMPETEMP"));
}

// Whose journal: this folder's (renamed or moved within its volume), a moved workspace's (written
// on this machine for a folder no longer where it was), or foreign.
TEST(JournalOwner, TheFolderTheMachineAndWhereTheFolderIsNow) {
  const platform::FolderIdentity written{true, 0x803, 0x1a2b}, other{true, 0x804, 0x77}, none{};
  const std::string machine = kHeader.machine;
  const struct {
    platform::FolderIdentity root;
    std::string machine;
    platform::FolderIdentity recordedNow;
    JournalOwner owner;
  } cases[] = {
      {written, machine, written, JournalOwner::ThisFolder},
      {written, "another machine", none, JournalOwner::ThisFolder},  // a rename keeps the folder
      {other, machine, none, JournalOwner::MovedHere},               // the old place is gone
      {other, machine, other, JournalOwner::MovedHere},              // something else is there now
      {other, machine, written, JournalOwner::OtherFolder},  // a copy: the original is still there
      {other, "another machine", none, JournalOwner::OtherMachine},  // from an archive
      {other, "", none, JournalOwner::OtherMachine},
      {none, machine, written, JournalOwner::OtherFolder},
  };
  for (const auto& c : cases)
    EXPECT_EQ(judgeJournalOwner(kHeader, c.root, c.machine, c.recordedNow), c.owner)
        << static_cast<int>(c.owner);
  JournalHeader noMachine = kHeader;
  noMachine.machine = "";
  EXPECT_EQ(judgeJournalOwner(noMachine, other, "", none), JournalOwner::OtherMachine);
}

}  // namespace
}  // namespace keldan
