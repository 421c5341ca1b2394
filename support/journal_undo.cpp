// Putting back, newest first, what the journal says a build changed.
#include "support/journal_undo.h"

#include "platform/files.h"
#include "support/journal.h"
#include "support/journal_text.h"

namespace keldan {

namespace {

std::string parentOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

// Removes a file the build made (with its unfinished write, if any).
void removeMadeFile(const std::string& path) {
  const std::string pending = path + platform::kPendingWriteSuffix;
  for (const std::string& p : {pending, path}) {
    if (!platform::fileExists(p)) continue;
    platform::setAttributes(p, platform::kAttrNormal);
    platform::deleteFile(p);
  }
}

// An item back to its old place: into it when that is free; a folder whose old place holds a
// folder again (made later, with files of its own) merges into it entry by entry. What cannot go
// back without replacing something stays where it is and is named.
bool putBack(const std::string& where, const std::string& from, std::vector<KeptItem>& kept) {
  if (!platform::pathExists(from)) {
    if (platform::createFolders(parentOf(from)) && platform::moveFilePlain(where, from))
      return true;
  } else if (platform::folderExists(where) && platform::folderExists(from)) {
    bool all = true;
    for (const std::string& name : platform::folderEntries(where))
      all = putBack(where + "\\" + name, from + "\\" + name, kept) && all;
    return all && platform::removeEmptyFolder(where);
  }
  kept.push_back({where, from});
  return false;
}

// A moved (or set aside) item back to its old place; false when it could not go.
bool moveBack(const JournalEntry& e, std::vector<KeptItem>& kept) {
  if (!platform::pathExists(e.to)) return true;  // the move never happened, or is undone
  return putBack(e.to, e.from, kept);
}

// The earlier bytes of a rewritten file replace what the build wrote.
bool restoreRewritten(const JournalEntry& e, std::vector<KeptItem>& kept) {
  if (!platform::fileExists(e.to)) {
    removeMadeFile(e.from + platform::kPendingWriteSuffix);
    return true;
  }
  removeMadeFile(e.from);
  if (platform::pathExists(e.from) || !platform::moveFilePlain(e.to, e.from)) {
    kept.push_back({e.to, e.from});
    return false;
  }
  return true;
}

bool undoEntry(const JournalEntry& e, std::vector<KeptItem>& kept) {
  switch (e.op) {
    case JournalOp::Move:
    case JournalOp::Delete:
      return moveBack(e, kept);
    case JournalOp::Copy:
      removeMadeFile(e.to);
      return true;
    case JournalOp::Create:
      removeMadeFile(e.from);
      return true;
    case JournalOp::Rewrite:
      return restoreRewritten(e, kept);
    case JournalOp::MakeFolder:
      platform::removeEmptyFolder(e.from);  // a folder something else is still in stays
      return true;
    case JournalOp::RemoveFolder:
      platform::createFolders(e.from);
      return true;
  }
  return true;
}

}  // namespace

std::vector<KeptItem> undoJournal(const std::string& workRoot) {
  std::vector<KeptItem> kept;
  const std::string file = journalFile(workRoot);
  std::string text;
  if (!platform::readFileBytes(file, text)) return kept;
  // A line cut short by a kill is ended, so that the marks appended below stand on their own.
  if (!text.empty() && text.back() != '\n') platform::appendFileDurable(file, "\n");
  for (const JournalEntry& e : entriesToUndo(parseJournal(text)))
    if (undoEntry(e, kept)) platform::appendFileDurable(file, journalUndoneLine(e.number));
  return kept;
}

}  // namespace keldan
