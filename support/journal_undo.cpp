// Putting back, newest first, what the journal says a build changed.
#include "support/journal_undo.h"

#include "platform/files.h"
#include "support/journal.h"
#include "support/journal_text.h"
#include "support/workspace_paths.h"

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

// Where the saved bytes an entry names are now: in the scratch folder as written, or beside it
// once the journal was handed over.
std::string savedCopy(const std::string& workRoot, const std::string& saved) {
  const std::string scratchSaved = foldJournalPath(journalSavedFolder(workRoot));
  if (platform::pathExists(saved) || !isSameOrBelow(saved, scratchSaved)) return saved;
  return foldJournalPath(handedSavedFolder(workRoot)) + saved.substr(scratchSaved.size());
}

// A moved (or set aside) item back to its old place; false when it could not go.
bool moveBack(const std::string& where, const std::string& from, std::vector<KeptItem>& kept) {
  if (!platform::pathExists(where)) return true;  // the move never happened, or is undone
  return putBack(where, from, kept);
}

// The earlier bytes of a rewritten file replace what the build wrote.
bool restoreRewritten(const std::string& saved, const std::string& path,
                      std::vector<KeptItem>& kept) {
  if (!platform::fileExists(saved)) {
    removeMadeFile(path + platform::kPendingWriteSuffix);
    return true;
  }
  removeMadeFile(path);
  if (platform::pathExists(path) || !platform::moveFilePlain(saved, path)) {
    kept.push_back({saved, path});
    return false;
  }
  return true;
}

bool undoEntry(const std::string& workRoot, const JournalEntry& e, std::vector<KeptItem>& kept) {
  switch (e.op) {
    case JournalOp::Move:
      return moveBack(e.to, e.from, kept);
    case JournalOp::Delete:
      return moveBack(savedCopy(workRoot, e.to), e.from, kept);
    case JournalOp::Copy:
      removeMadeFile(e.to);
      return true;
    case JournalOp::Create:
      removeMadeFile(e.from);
      return true;
    case JournalOp::Rewrite:
      return restoreRewritten(savedCopy(workRoot, e.to), e.from, kept);
    case JournalOp::MakeFolder:
      platform::removeEmptyFolder(e.from);  // a folder something else is still in stays
      return true;
    case JournalOp::RemoveFolder:
      platform::createFolders(e.from);
      return true;
  }
  return true;
}

void undoJournalFile(const std::string& workRoot, const std::string& file,
                     std::vector<KeptItem>& kept) {
  std::string text;
  if (!platform::readFileBytes(file, text)) return;
  // A line cut short by a kill is ended, so that the marks appended below stand on their own.
  if (!text.empty() && text.back() != '\n') platform::appendFileDurable(file, "\n");
  for (const JournalEntry& e : entriesToUndo(parseJournal(text)))
    if (undoEntry(workRoot, e, kept))
      platform::appendFileDurable(file, journalUndoneLine(e.number));
}

// The handed-over journal goes once nothing the undo kept lies in its folder (a saved copy that
// could not go home is still the only copy of its file).
void dropHandedJournal(const std::string& workRoot, const std::vector<KeptItem>& kept) {
  const std::string dir = handedJournalDir(workRoot);
  if (!platform::folderExists(dir)) return;
  for (const KeptItem& item : kept)
    if (isSameOrBelow(item.where, dir)) return;
  platform::deleteFile(handedJournalFile(workRoot));
  platform::removeFolderTree(dir);
}

}  // namespace

std::vector<KeptItem> undoJournal(const std::string& workRoot) {
  std::vector<KeptItem> kept;
  // A journal in the scratch folder is newer than one handed over beside it whenever both hold
  // entries to undo (a handed-over journal is undone before a build starts a new one).
  undoJournalFile(workRoot, journalFile(workRoot), kept);
  undoJournalFile(workRoot, handedJournalFile(workRoot), kept);
  dropHandedJournal(workRoot, kept);
  return kept;
}

}  // namespace keldan
