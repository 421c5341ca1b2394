// Writing and reading the lines of the restore journal.
#include "support/journal_text.h"

#include <algorithm>

#include "support/ascii_text.h"

namespace keldan {

namespace {

struct OpName {
  JournalOp op;
  const char* name;
  bool twoPaths;
};
const OpName kOpNames[] = {
    {JournalOp::Move, "move", true},           {JournalOp::Delete, "delete", true},
    {JournalOp::Copy, "copy", true},           {JournalOp::Create, "create", false},
    {JournalOp::Rewrite, "rewrite", true},     {JournalOp::MakeFolder, "mkdir", false},
    {JournalOp::RemoveFolder, "rmdir", false},
};
constexpr char kUndone[] = "undone";

const OpName* opByName(const std::string& name) {
  for (const OpName& o : kOpNames)
    if (name == o.name) return &o;
  return nullptr;
}

const OpName& opName(JournalOp op) {
  for (const OpName& o : kOpNames)
    if (o.op == op) return o;
  return kOpNames[0];
}

std::string escapePath(const std::string& path) {
  std::string out;
  for (char c : path) {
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
bool unescapePath(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const int hi = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
    const int lo = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

bool parseNumber(const std::string& text, uint64_t& number) {
  if (text.empty() || text.size() > 18) return false;
  number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  return number > 0;
}

// One complete line into the contents; a line that reads as nothing is skipped.
void readLine(const std::string& line, JournalContents& out) {
  const std::vector<std::string> fields = splitTabs(line);
  uint64_t number = 0;
  if (fields.size() < 2 || !parseNumber(fields[0], number)) return;
  if (fields.size() == 2 && fields[1] == kUndone) {
    out.undone.insert(number);
    return;
  }
  const OpName* op = opByName(fields[1]);
  if (op == nullptr || fields.size() != (op->twoPaths ? 4u : 3u)) return;
  JournalEntry entry;
  entry.number = number;
  entry.op = op->op;
  if (!unescapePath(fields[2], entry.from) || entry.from.empty()) return;
  if (op->twoPaths && (!unescapePath(fields[3], entry.to) || entry.to.empty())) return;
  out.entries.push_back(entry);
  out.lastNumber = std::max(out.lastNumber, number);
}

}  // namespace

std::string journalLine(const JournalEntry& entry) {
  const OpName& op = opName(entry.op);
  std::string line = std::to_string(entry.number) + "\t" + op.name + "\t" + escapePath(entry.from);
  if (op.twoPaths) line += "\t" + escapePath(entry.to);
  return line + "\n";
}

std::string journalUndoneLine(uint64_t number) {
  return std::to_string(number) + "\t" + kUndone + "\n";
}

JournalContents parseJournal(const std::string& text) {
  JournalContents out;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    readLine(text.substr(start, end - start), out);
  return out;  // whatever follows the last line feed was cut short
}

std::vector<JournalEntry> entriesToUndo(const JournalContents& contents) {
  std::vector<JournalEntry> todo;
  for (auto it = contents.entries.rbegin(); it != contents.entries.rend(); ++it)
    if (contents.undone.count(it->number) == 0) todo.push_back(*it);
  return todo;
}

std::string foldJournalPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  const bool rooted = !path.empty() && (path[0] == '\\' || path[0] == '/');
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
    const std::string part = path.substr(start, i - start);
    start = i + 1;
    if (part.empty() || part == ".") continue;
    const bool drive = parts.size() == 1 && !rooted;  // "Z:" stays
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

bool isSameOrBelow(const std::string& path, const std::string& folder) {
  const std::string p = upperAsciiText(foldJournalPath(path));
  const std::string f = upperAsciiText(foldJournalPath(folder));
  return p == f || (p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '\\');
}

}  // namespace keldan
