// Journaled file changes: the entry first, flushed, then the change.
#include "support/journaled_ops.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "platform/inside_root.h"
#include "platform/paths.h"
#include "support/journal.h"
#include "support/workspace_guard.h"

namespace keldan {

namespace {

constexpr int kMoveFailed = 0x7C;  // the shell's "invalid path" result: the journal refused

// The form a journal entry keeps: folded, and spelled as on the disk, so that the undo recreates
// each entry under its own name.
std::string entryPath(const std::string& path) {
  return foldJournalPath(platform::spelledOnDisk(foldJournalPath(path)));
}

std::string parentOf(const std::string& path) {
  const size_t at = path.find_last_of('\\');
  return at == std::string::npos ? "" : path.substr(0, at);
}

std::string nameOf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

// A folder itself, not a link to one: a link merges nothing, it moves as itself.
bool isRealFolder(const std::string& path) {
  return platform::resolveInsideRoot(parentOf(path), nameOf(path)).kind ==
         platform::EntryKind::Folder;
}

bool isDriveRoot(const std::string& path) {
  return path.empty() || (path.size() == 2 && path[1] == ':');
}

// Makes the folder and its missing parents, each journaled where the journal covers it.
bool makeMissingFolders(Journal& j, const std::string& folder) {
  std::vector<std::string> missing;
  for (std::string f = folder; !isDriveRoot(f) && !platform::pathExists(f); f = parentOf(f))
    missing.push_back(f);
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (j.covers(*it) && !j.record(JournalOp::MakeFolder, *it)) return false;
    if (!platform::createFolders(*it)) return false;
  }
  return platform::folderExists(folder);
}

int moveOntoExisting(Journal& j, const std::string& source, const std::string& dest);

// The move of an existing source to the full name dest. Each entry of a merge is held to the
// workspace rule on its own: a link met inside a merged folder moves as itself, and nothing moves
// into or onto a link.
int moveTo(Journal& j, const std::string& source, const std::string& dest) {
  if (!changeStaysInWorkspace(source, AtLink::ActOnLink) ||
      !changeStaysInWorkspace(dest, AtLink::Refuse))
    return kMoveFailed;
  if (platform::pathExists(dest)) return moveOntoExisting(j, source, dest);
  if (!makeMissingFolders(j, parentOf(dest))) return kMoveFailed;
  if (!j.record(JournalOp::Move, source, dest)) return kMoveFailed;
  return platform::shellMoveOperation(source, dest);
}

// A folder merges into the same-named folder entry by entry; a file replaces a file after that
// file was set aside; a file and a folder of one name fail as the platform's move fails. A link
// counts as a file here: it moves as itself, and nothing merges through it.
int moveOntoExisting(Journal& j, const std::string& source, const std::string& dest) {
  const bool fromFolder = isRealFolder(source), toFolder = isRealFolder(dest);
  if (fromFolder && toFolder) {
    std::vector<std::string> names = platform::folderEntries(source);
    std::sort(names.begin(), names.end());
    int result = 0;
    for (const std::string& name : names)
      if (int err = moveTo(j, source + "\\" + name, dest + "\\" + name); err != 0) result = err;
    if (result != 0) return result;
    if (j.covers(source) && !j.record(JournalOp::RemoveFolder, source)) return kMoveFailed;
    return platform::removeEmptyFolder(source) ? 0 : kMoveFailed;
  }
  // A folder and a file (or a link) of one name: the shell's move fails. (Handing dest to the
  // platform's move would put the source into the folder, unjournaled.)
  if (fromFolder || toFolder) return kMoveFailed;
  if (!journaledDelete(j, dest)) return kMoveFailed;
  if (!j.record(JournalOp::Move, source, dest)) return kMoveFailed;
  return platform::shellMoveOperation(source, dest);
}

}  // namespace

int journaledShellMove(Journal& j, const std::string& sourceIn, const std::string& targetIn) {
  const std::string source = entryPath(sourceIn), target = entryPath(targetIn);
  if (!(j.covers(source) || j.covers(target)) || !platform::pathExists(source) ||
      isSameOrBelow(target, source))
    return platform::shellMoveOperation(sourceIn, targetIn);
  const std::string dest = platform::folderExists(target) ? target + "\\" + nameOf(source) : target;
  if (isSameOrBelow(dest, source)) return platform::shellMoveOperation(sourceIn, targetIn);
  return moveTo(j, source, dest);
}

bool journaledCopy(Journal& j, const std::string& sourceIn, const std::string& targetIn) {
  const std::string source = entryPath(sourceIn), target = entryPath(targetIn);
  if (j.covers(target) && !platform::pathExists(target) &&
      !j.record(JournalOp::Copy, source, target))
    return false;
  return platform::copyFileNoOverwrite(source, target);
}

bool journaledWrite(Journal& j, const std::string& pathIn, const std::string& bytes,
                    bool executable) {
  const std::string path = entryPath(pathIn);
  if (j.covers(path)) {
    if (platform::fileExists(path)) {
      const std::string saved = j.savedName();
      if (saved.empty() || !platform::copyFileNoOverwrite(path, saved)) return false;
      if (!j.record(JournalOp::Rewrite, path, saved)) return false;
    } else if (!j.record(JournalOp::Create, path)) {
      return false;
    }
  }
  return platform::writeFileBytes(path, bytes, executable);
}

bool journaledMakeFolders(Journal& j, const std::string& path) {
  return makeMissingFolders(j, entryPath(path));
}

bool journaledDelete(Journal& j, const std::string& pathIn) {
  const std::string path = entryPath(pathIn);
  if (!j.covers(path) || !platform::fileExists(path)) return platform::deleteFile(path);
  std::string saved;
  return journaledSetAside(j, path, saved) != 0;
}

bool journaledRemoveEmptyFolder(Journal& j, const std::string& pathIn) {
  const std::string path = entryPath(pathIn);
  if (j.covers(path) && platform::folderExists(path) && platform::folderEntries(path).empty() &&
      !j.record(JournalOp::RemoveFolder, path))
    return false;
  return platform::removeEmptyFolder(path);
}

uint64_t journaledSetAside(Journal& j, const std::string& pathIn, std::string& saved) {
  const std::string path = entryPath(pathIn);
  saved = j.savedName();
  if (saved.empty()) return 0;
  const uint64_t entry = j.record(JournalOp::Delete, path, saved);
  return entry != 0 && platform::moveFilePlain(path, saved) ? entry : 0;
}

}  // namespace keldan
