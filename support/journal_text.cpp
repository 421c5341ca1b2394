// Writing and reading the lines of the restore journal.
#include "support/journal_text.h"

#include <zlib.h>

#include <algorithm>

#include "support/ascii_text.h"

namespace keldan {

namespace {

struct OpName {
  JournalOp op;
  const char* name;
  bool twoPaths;
};
// The names are what the file holds, so changing one makes lines already written read as invalid.
// twoPaths settles both what journalLine writes and the field count parseLine demands.
const OpName kOpNames[] = {
    {JournalOp::Move, "move", true},           {JournalOp::Delete, "delete", true},
    {JournalOp::Copy, "copy", true},           {JournalOp::Create, "create", false},
    {JournalOp::Rewrite, "rewrite", true},     {JournalOp::MakeFolder, "mkdir", false},
    {JournalOp::RemoveFolder, "rmdir", false},
};
constexpr char kMagic[] = "KELDAN-JOURNAL";
constexpr char kVersion[] = "2";
constexpr char kUndone[] = "undone";
constexpr char kCut[] = "cut";
constexpr char kEnd[] = "end";
// A line longer than this is damage (two paths of the longest kind, escaped, fit well).
constexpr size_t kMaxLineBytes = 64 * 1024;

const OpName* opByName(const std::string& name) {
  for (const OpName& o : kOpNames)
    if (name == o.name) return &o;
  return nullptr;
}

const OpName& opName(JournalOp op) {
  for (const OpName& o : kOpNames)
    if (o.op == op) return o;
  // Reached only for a value without a row in the table. A new operation needs its row, or its
  // entries would be written under the name of the first one.
  return kOpNames[0];
}

// Tab separates fields and a line feed ends a line, so neither may appear raw in a path. The "%"
// is escaped too, which keeps the way back exact: a name holding the text "%09" is written "%2509"
// and reads back as "%09", not as a tab.
std::string escapeField(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '%':
        out += "%25";
        break;
      case '\t':
        out += "%09";
        break;
      case '\r':
        out += "%0D";
        break;
      case '\n':
        out += "%0A";
        break;
      default:
        out += c;
    }
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// False for a "%" not followed by two hex digits.
bool unescapeField(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // A digit beyond the end of the text counts as no hex digit, so a field cut to "abc%4" is
    // refused without reading past it. After a good pair the index skips both digits and the loop
    // steps over the "%".
    const int hi = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
    const int lo = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Empty fields are kept ("a", tab, tab, "b" gives three), so the field counts tested by the
// parsers are exact.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

// Fills from the last digit backwards, four bits at a time, with leading zeros: 0x1a in four
// digits is "001a". Bits that do not fit in the digits are dropped.
std::string hexText(uint64_t value, int digits) {
  static const char kHex[] = "0123456789abcdef";
  std::string out(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = kHex[value & 15];
  return out;
}

// 1 to 16 lowercase hex digits.
bool parseHex(const std::string& text, uint64_t& value) {
  if (text.empty() || text.size() > 16) return false;
  value = 0;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    value = value * 16 + static_cast<uint64_t>(hexValue(c));
  }
  return true;
}

// Takes only the form std::to_string writes for a number from 1 up: no sign, no leading zero, and
// so no 0, which Journal::record keeps for failure. Eighteen digits stay below 10^18, so the sum
// cannot overflow 64 bits.
bool parseNumber(const std::string& text, uint64_t& number) {
  if (text.empty() || text.size() > 18 || text[0] == '0') return false;
  number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

// The run identity goes into the sum though entry lines do not show it. An intact line of another
// run that ends up in this file therefore does not add up here, barring a chance match of the 32
// bits.
std::string checksum(const std::string& run, const std::string& body) {
  const std::string keyed = run + "\t" + body;
  uLong sum = crc32(0L, Z_NULL, 0);
  sum = crc32(sum, reinterpret_cast<const Bytef*>(keyed.data()), static_cast<uInt>(keyed.size()));
  return hexText(sum, 8);
}

std::string sealed(const std::string& run, const std::string& body) {
  return body + "\t" + checksum(run, body) + "\n";
}

// The body of a line whose checksum adds up under `run`; false otherwise.
bool unsealed(const std::string& run, const std::string& line, std::string& body) {
  // The checksum is what follows the last tab, as the body has tabs of its own. The line comes
  // without its line feed, so exactly eight characters must remain.
  const size_t tab = line.rfind('\t');
  if (line.size() > kMaxLineBytes || tab == std::string::npos || line.size() - tab - 1 != 8)
    return false;
  body = line.substr(0, tab);
  return line.compare(tab + 1, 8, checksum(run, body)) == 0;
}

bool isRunIdentity(const std::string& text) {
  return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The header brings its own key: the run in its third field is checked for form, then used to
// verify the checksum of that same line. The seven fields include the checksum. When the result is
// false, some of the header may already be filled in.
bool parseHeader(const std::string& line, JournalHeader& header) {
  const std::vector<std::string> f = splitTabs(line);
  if (f.size() != 7 || f[0] != kMagic || f[1] != kVersion || !isRunIdentity(f[2])) return false;
  std::string body;
  if (!unsealed(f[2], line, body)) return false;
  const size_t colon = f[4].find(':');
  if (colon == std::string::npos || !parseHex(f[4].substr(0, colon), header.rootVolume) ||
      !parseHex(f[4].substr(colon + 1), header.rootFile))
    return false;
  if (!unescapeField(f[5], header.root) || header.root.empty() || f[3].empty()) return false;
  header.run = f[2];
  header.machine = f[3] == "-" ? "" : f[3];
  return true;
}

enum class LineKind { Invalid, Entry, Undone, Cut, End };

// The number of fields tells the kinds apart: "cut" and "end" stand alone, "7, undone" has two,
// "7, create, path" three and "7, move, from, to" four. For an undone mark only the number of the
// entry is set.
LineKind parseLine(const std::string& run, const std::string& line, JournalEntry& entry) {
  std::string body;
  if (!unsealed(run, line, body)) return LineKind::Invalid;
  const std::vector<std::string> f = splitTabs(body);
  if (f.size() == 1 && f[0] == kCut) return LineKind::Cut;
  if (f.size() == 1 && f[0] == kEnd) return LineKind::End;
  if (f.size() < 2 || !parseNumber(f[0], entry.number)) return LineKind::Invalid;
  if (f.size() == 2 && f[1] == kUndone) return LineKind::Undone;
  const OpName* op = opByName(f[1]);
  if (op == nullptr || f.size() != (op->twoPaths ? 4u : 3u)) return LineKind::Invalid;
  entry.op = op->op;
  entry.to.clear();
  if (!unescapeField(f[2], entry.from) || entry.from.empty()) return LineKind::Invalid;
  if (op->twoPaths && (!unescapeField(f[3], entry.to) || entry.to.empty()))
    return LineKind::Invalid;
  return LineKind::Entry;
}

// The contents of a journal that does not read as a whole: no entries, no marks.
JournalContents unreadable(JournalContents out, JournalProblem problem, size_t line) {
  out.state = JournalContents::State::Unreadable;
  out.problem = problem;
  out.problemLine = line;
  out.entries.clear();
  out.undone.clear();
  return out;
}

}  // namespace

bool hasTwoPaths(JournalOp op) { return opName(op).twoPaths; }

std::string journalHeaderLine(const JournalHeader& h) {
  // An absent machine identity is written as "-", because parseHeader refuses an empty field there
  // and turns the "-" back into "".
  return sealed(h.run, std::string(kMagic) + "\t" + kVersion + "\t" + h.run + "\t" +
                           (h.machine.empty() ? "-" : h.machine) + "\t" +
                           hexText(h.rootVolume, 16) + ":" + hexText(h.rootFile, 16) + "\t" +
                           escapeField(h.root));
}

std::string journalLine(const std::string& run, const JournalEntry& entry) {
  const OpName& op = opName(entry.op);
  std::string body = std::to_string(entry.number) + "\t" + op.name + "\t" + escapeField(entry.from);
  if (op.twoPaths) body += "\t" + escapeField(entry.to);
  return sealed(run, body);
}

std::string journalUndoneLine(const std::string& run, uint64_t number) {
  return sealed(run, std::to_string(number) + "\t" + kUndone);
}

std::string journalCutLine(const std::string& run) { return sealed(run, kCut); }

std::string journalEndLine(const std::string& run) { return sealed(run, kEnd); }

JournalContents parseJournal(const std::string& text) {
  JournalContents out;
  if (text.size() > kMaxJournalBytes) return unreadable(out, JournalProblem::TooLarge, 0);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  // Bytes after the last line feed are an append that did not finish. They are reported here and
  // not parsed, so they do not make the journal unreadable.
  out.cutTail = start < text.size();
  if (lines.empty()) return out;
  if (!parseHeader(lines[0], out.header)) return unreadable(out, JournalProblem::NoHeader, 1);
  out.state = JournalContents::State::Read;
  size_t firstBad = 0;  // the first of the lines that did not add up, awaiting a "cut" line
  for (size_t i = 1; i < lines.size(); ++i) {
    const size_t lineNumber = i + 1;
    JournalEntry entry;
    const LineKind kind = parseLine(out.header.run, lines[i], entry);
    if (kind == LineKind::Invalid) {
      if (firstBad == 0) firstBad = lineNumber;
      continue;
    }
    if (kind == LineKind::Cut) {
      firstBad = 0;
      continue;
    }
    if (firstBad != 0) return unreadable(out, JournalProblem::Damaged, firstBad);
    if (out.ended) return unreadable(out, JournalProblem::AfterEnd, lineNumber);
    if (kind == LineKind::End) {
      out.ended = true;
    } else if (kind == LineKind::Undone) {
      // Entries are numbered without gaps, so a number up to lastNumber belongs to an entry
      // already read; a mark cannot come before its entry.
      if (entry.number > out.lastNumber)
        return unreadable(out, JournalProblem::UnknownMark, lineNumber);
      out.undone.insert(entry.number);
    } else {
      // A missing, repeated or swapped entry breaks the sequence: after entry 4 only 5 is
      // accepted. Undoing around a gap could put things back in the wrong state.
      if (entry.number != out.lastNumber + 1)
        return unreadable(out, JournalProblem::OutOfOrder, lineNumber);
      out.entries.push_back(entry);
      out.lastNumber = entry.number;
    }
  }
  // A whole line that does not add up is damage even at the very end, unless a "cut" follows it.
  return firstBad != 0 ? unreadable(out, JournalProblem::Damaged, firstBad) : out;
}

std::vector<JournalEntry> entriesToUndo(const JournalContents& contents) {
  std::vector<JournalEntry> todo;
  if (contents.ended || contents.state != JournalContents::State::Read) return todo;
  // Newest first, since a later change may rest on an earlier one. Of entries 1, 2 and 3 with 2
  // marked undone, the result is 3, then 1.
  for (auto it = contents.entries.rbegin(); it != contents.entries.rend(); ++it)
    if (contents.undone.count(it->number) == 0) todo.push_back(*it);
  return todo;
}

// Works on the text alone and asks nothing of the disk: "C:/W/./a/../b" becomes "C:\W\b". Runs of
// separators become one and a trailing one goes, so the two leading separators of a UNC path fold
// to one. The result is for comparing and cutting paths.
std::string foldJournalPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  const bool rooted = !path.empty() && (path[0] == '\\' || path[0] == '/');
  // Runs one step past the end, so that the last part is handled as if a separator followed it.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
    const std::string part = path.substr(start, i - start);
    start = i + 1;
    if (part.empty() || part == ".") continue;
    const bool drive = parts.size() == 1 && !rooted;  // "Z:" stays
    // A ".." takes away the part before it, but not a drive: "C:\..\a" gives "C:\a". With no part
    // to take away it is kept.
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      if (!drive) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out = rooted ? "\\" : "";
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
  return out;
}

// Folding both sides first means that slashes, case and a trailing separator make no difference.
// The character after the prefix must be a separator, so "C:\WX" is not below "C:\W".
bool isSameOrBelow(const std::string& path, const std::string& folder) {
  const std::string p = upperAsciiText(foldJournalPath(path));
  const std::string f = upperAsciiText(foldJournalPath(folder));
  return p == f || (p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '\\');
}

}  // namespace keldan
