// The text of the restore journal: one line per change a build makes to the workspace, written
// before the change, and one line per change the undo has put back. Pure: nothing here touches
// the disk (the journal file itself: support/journal.h).
//
// A line is "N<TAB>what<TAB>path<TAB>path" or "N<TAB>undone", ended by a line feed; N counts the
// changes from 1. In a path, "%", tab, carriage return and line feed are written "%25", "%09",
// "%0D", "%0A". A kill can cut the last line short: a line without its line feed, like any line
// that does not read as one of these, is not an entry.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace keldan {

enum class JournalOp {
  Move,          // from moved to its new full name `to` (a park is a move into the scratch folder)
  Delete,        // from set aside as `to` (a saved copy in the scratch folder) instead of deleted
  Copy,          // `to` made as a copy of from (`to` did not exist)
  Create,        // the file `from` written where there was none
  Rewrite,       // the file `from` written over; its earlier bytes saved as `to`
  MakeFolder,    // the folder `from` made where there was none
  RemoveFolder,  // the empty folder `from` removed
};

struct JournalEntry {
  uint64_t number = 0;
  JournalOp op = JournalOp::Move;
  std::string from;
  std::string to;  // empty for Create, MakeFolder and RemoveFolder
  bool operator==(const JournalEntry& o) const {
    return number == o.number && op == o.op && from == o.from && to == o.to;
  }
};

// The line of an entry, with its line feed.
std::string journalLine(const JournalEntry& entry);
// The line that says entry `number` was put back.
std::string journalUndoneLine(uint64_t number);

struct JournalContents {
  std::vector<JournalEntry> entries;  // in the order written
  std::set<uint64_t> undone;
  uint64_t lastNumber = 0;  // the highest number read, 0 for none
};

JournalContents parseJournal(const std::string& text);

// The entries still to put back, newest first.
std::vector<JournalEntry> entriesToUndo(const JournalContents& contents);

// A Windows-form path as the journal keeps it: "/" read as "\", "." and ".." folded, repeated and
// trailing separators dropped ("Z:\W\SCRATCH\..\MYCD\" gives "Z:\W\MYCD").
std::string foldJournalPath(const std::string& path);

// True when `path` (folded) is `folder` (folded) or lies below it, ignoring ASCII letter case.
bool isSameOrBelow(const std::string& path, const std::string& folder);

}  // namespace keldan
