// The text of the restore journal: its first line says whom it belongs to, then one line per change
// a build makes to the workspace (written before the change) and one per change put back. Pure:
// nothing here touches the disk (the journal file: support/journal.h; the undo:
// support/journal_undo.h).
//
// Lines, fields separated by tabs, each ended by a line feed, the last field a checksum:
//   KELDAN-JOURNAL  2  RUN  MACHINE  VOLUME:FILE  ROOT  SUM   the header, always the first line
//   N  what  path [path]  SUM                                  change N (counted from 1)
//   N  undone  SUM                                             change N needs no undo any more
//   cut  SUM                          the line before was cut short by a kill (and is no line)
//   end  SUM                          the run's changes stand: nothing here is undone any more
// RUN is the run's identity (32 hexadecimal digits), MACHINE the machine's ("-" for none),
// VOLUME:FILE the root folder's identity in hexadecimal, ROOT the root as the run named it. SUM
// is the CRC-32 (zlib) of the run's identity, a tab and the line before its last tab, as eight
// lowercase hexadecimal digits: a line cut short, damaged, or taken from another journal does not
// add up. Paths are relative to the root; in a path "%", tab, carriage return and line feed are
// written "%25", "%09", "%0D", "%0A".
//
// A journal reads only as a whole: a first line that is no header, a line that does not add up
// (unless a "cut" line follows it), numbers out of order, a mark of an unknown change or a line
// after "end" make it unreadable, and it is then never undone. Text after the last line feed is a
// line the kill cut short, and is no line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace keldan {

enum class JournalOp {
  Move,          // from moved to its new full name `to` (a park is a move into the scratch folder)
  Delete,        // from set aside as `to` (saved bytes) instead of deleted
  Copy,          // `to` made as a copy of from (`to` did not exist)
  Create,        // the file `from` written where there was none
  Rewrite,       // the file `from` written over; its earlier bytes saved as `to`
  MakeFolder,    // the folder `from` made where there was none
  RemoveFolder,  // the empty folder `from` removed
};

struct JournalEntry {
  uint64_t number = 0;
  JournalOp op = JournalOp::Move;
  std::string from;  // relative to the workspace root
  std::string to;    // empty for Create, MakeFolder and RemoveFolder
  bool operator==(const JournalEntry& o) const {
    return number == o.number && op == o.op && from == o.from && to == o.to;
  }
};

// True for the operations that name two paths.
bool hasTwoPaths(JournalOp op);

// Whom a journal belongs to.
struct JournalHeader {
  std::string run;                        // the run's identity: 32 lowercase hexadecimal digits
  std::string machine;                    // the machine's identity; "" for none
  uint64_t rootVolume = 0, rootFile = 0;  // the root folder's identity
  std::string root;                       // the root folder as the run named it
  bool operator==(const JournalHeader& o) const {
    return run == o.run && machine == o.machine && rootVolume == o.rootVolume &&
           rootFile == o.rootFile && root == o.root;
  }
};

// Each with its line feed; the run's identity keys the checksum.
std::string journalHeaderLine(const JournalHeader& header);
std::string journalLine(const std::string& run, const JournalEntry& entry);
std::string journalUndoneLine(const std::string& run, uint64_t number);
std::string journalCutLine(const std::string& run);
std::string journalEndLine(const std::string& run);

// A journal longer than this is not read (a build writes a few hundred bytes per change).
inline constexpr size_t kMaxJournalBytes = size_t{64} << 20;

enum class JournalProblem {
  None,
  NoHeader,     // the first line is no header of ours
  Damaged,      // a line that does not add up
  OutOfOrder,   // a change whose number does not follow the one before
  UnknownMark,  // a mark of a change that is not there
  AfterEnd,     // a line after "end"
  TooLarge,     // over kMaxJournalBytes
};

struct JournalContents {
  enum class State { Empty, Read, Unreadable };
  State state = State::Empty;  // Empty: not one whole line (a journal cut short at its birth)
  JournalProblem problem = JournalProblem::None;
  size_t problemLine = 0;  // the line (from 1) where the problem is
  JournalHeader header;
  std::vector<JournalEntry> entries;  // in the order written
  std::set<uint64_t> undone;
  bool ended = false;    // an "end" line: nothing is undone
  bool cutTail = false;  // the text ends in a line without its line feed
  uint64_t lastNumber = 0;
};

JournalContents parseJournal(const std::string& text);

// The entries still to put back, newest first (none once the journal ended).
std::vector<JournalEntry> entriesToUndo(const JournalContents& contents);

// A Windows-form path as the journal's callers compare it: "/" read as "\", "." and ".." folded,
// repeated and trailing separators dropped ("Z:\W\SCRATCH\..\MYCD\" gives "Z:\W\MYCD").
std::string foldJournalPath(const std::string& path);

// True when `path` (folded) is `folder` (folded) or lies below it, ignoring ASCII letter case.
bool isSameOrBelow(const std::string& path, const std::string& folder);

}  // namespace keldan
