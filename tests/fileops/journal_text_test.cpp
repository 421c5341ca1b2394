// The text of the restore journal: lines written and read back, marks of what was put back, a
// line cut short by a kill, and the folding of the paths it keeps.
#include "support/journal_text.h"

#include <gtest/gtest.h>

namespace keldan {
namespace {

using Entries = std::vector<JournalEntry>;

// Each row is checked both ways: the entry must give exactly this text, and the text must parse
// back to an equal entry.
TEST(JournalText, LinesAsWritten) {
  const struct {
    JournalEntry entry;
    // Create, mkdir and rmdir have no second path, so their lines end after the first one, with no
    // trailing tab.
    const char* line;
  } cases[] = {
      {{1, JournalOp::Move, "Z:\\W\\MYCD\\A", "Z:\\W\\QIMPETEMP\\MYCD\\A"},
       "1\tmove\tZ:\\W\\MYCD\\A\tZ:\\W\\QIMPETEMP\\MYCD\\A\n"},
      {{2, JournalOp::Delete, "Z:\\W\\A", "Z:\\W\\QIMPETEMP\\KELDAN.SAV\\1"},
       "2\tdelete\tZ:\\W\\A\tZ:\\W\\QIMPETEMP\\KELDAN.SAV\\1\n"},
      {{3, JournalOp::Copy, "Z:\\A", "Z:\\B"}, "3\tcopy\tZ:\\A\tZ:\\B\n"},
      {{4, JournalOp::Create, "Z:\\A", ""}, "4\tcreate\tZ:\\A\n"},
      {{5, JournalOp::Rewrite, "Z:\\A", "Z:\\S"}, "5\trewrite\tZ:\\A\tZ:\\S\n"},
      {{6, JournalOp::MakeFolder, "Z:\\D", ""}, "6\tmkdir\tZ:\\D\n"},
      {{17, JournalOp::RemoveFolder, "Z:\\D", ""}, "17\trmdir\tZ:\\D\n"},
      // Characters that would break a line are escaped, and so is the escape character.
      {{8, JournalOp::Move, "/a\tb%c\r\nd", "Z:\\e"}, "8\tmove\t/a%09b%25c%0D%0Ad\tZ:\\e\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(journalLine(c.entry), c.line);
    const JournalContents read = parseJournal(c.line);
    EXPECT_EQ(read.entries, Entries{c.entry}) << c.line;
    // The number is read from the line, not counted: the lone rmdir line gives 17.
    EXPECT_EQ(read.lastNumber, c.entry.number);
  }
  EXPECT_EQ(journalUndoneLine(12), "12\tundone\n");
}

TEST(JournalText, UndoGoesNewestFirstAndSkipsWhatWasPutBack) {
  // The move puts A inside D, so undoing it must come before D is removed. Entry 3 has its undone
  // mark, which leaves 2 and then 1 to do.
  const std::string text = journalLine({1, JournalOp::MakeFolder, "Z:\\D", ""}) +
                           journalLine({2, JournalOp::Move, "Z:\\A", "Z:\\D\\A"}) +
                           journalLine({3, JournalOp::Create, "Z:\\A", ""}) + journalUndoneLine(3);
  const JournalContents read = parseJournal(text);
  EXPECT_EQ(read.undone, (std::set<uint64_t>{3}));
  const Entries todo = entriesToUndo(read);
  ASSERT_EQ(todo.size(), 2u);
  EXPECT_EQ(todo[0].number, 2u);
  EXPECT_EQ(todo[1].number, 1u);
}

// A kill may cut the last line anywhere; what is not a whole, well-formed line is not an entry.
TEST(JournalText, TornAndBrokenLinesAreNoEntries) {
  const std::string whole = journalLine({1, JournalOp::Move, "Z:\\A", "Z:\\B"});
  const std::string next = journalLine({2, JournalOp::Move, "Z:\\C", "Z:\\D"});
  // The longest cut lacks just the final newline, and even that line must not count: the newline
  // is what proves a line was written in full.
  for (size_t cut = 0; cut < next.size(); ++cut) {
    const JournalContents read = parseJournal(whole + next.substr(0, cut));
    EXPECT_EQ(read.entries.size(), 1u) << cut;
    EXPECT_EQ(read.lastNumber, 1u);
  }
  // Among these are a number of 0, an unknown operation, a missing, empty or surplus path, a bad
  // or cut escape, and an undone mark with an extra field.
  const char* broken[] = {
      "x\tmove\tZ:\\A\tZ:\\B\n", "0\tmove\tZ:\\A\tZ:\\B\n",   "3\tjump\tZ:\\A\tZ:\\B\n",
      "3\tmove\tZ:\\A\n",        "3\tcreate\tZ:\\A\tZ:\\B\n", "3\tmove\tZ:\\A%G1\tZ:\\B\n",
      "3\tmove\t\tZ:\\B\n",      "3\tmove\tZ:\\A%2\n",        "\n",
      "3\tundone\textra\n",
  };
  // The broken line stands between two good ones, so the parser has to skip it and read on: both
  // neighbours must still be found.
  for (const char* line : broken) {
    const JournalContents read = parseJournal(whole + line + next);
    EXPECT_EQ(read.entries.size(), 2u) << line;
    EXPECT_TRUE(read.undone.empty()) << line;
  }
}

// A ".." drops the folder before it but never climbs above the drive, and a trailing separator
// goes, so "Z:\" becomes "Z:".
TEST(JournalText, PathsAreFolded) {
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
  // Paths are folded before they are compared: this one becomes Z:\W\MYCD, which is outside the
  // scratch folder despite its prefix.
  EXPECT_FALSE(isSameOrBelow("Z:\\W\\QIMPETEMP\\..\\MYCD", "Z:\\W\\QIMPETEMP"));
  // A shared prefix is not enough; the match must end at a separator or at the path's end.
  EXPECT_FALSE(isSameOrBelow("Z:\\W\\QIMPETEMP2", "Z:\\W\\QIMPETEMP"));
}

}  // namespace
}  // namespace keldan
