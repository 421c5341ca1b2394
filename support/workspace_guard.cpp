// The workspace rule of the file helpers (see workspace_guard.h).
#include "support/workspace_guard.h"

#include <mutex>

#include "platform/inside_root.h"
#include "platform/paths.h"
#include "support/journal_text.h"

namespace keldan {

namespace {

// Decides whether a change to a path may go ahead. The path is made absolute and folded, compared
// with the root as text, and only then is the part below the root resolved for links. The mutex
// covers just the root string: changeStaysInWorkspace works on a copy, so no lock is held during
// the lookup.
std::mutex gMutex;
std::string gRoot;

bool hasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }
bool isRooted(const std::string& path) {
  return !path.empty() && (path[0] == '\\' || path[0] == '/');
}

// The path as the platform takes it: a relative one against the current folder, a rooted one on
// the current folder's drive.
std::string absoluteForm(const std::string& path, const std::string& currentFolder) {
  if (hasDrive(path)) return path;
  // With current folder "D:\KIT", "\MYCD" becomes "D:\MYCD"; the current folder must start with
  // its drive.
  if (isRooted(path)) return currentFolder.substr(0, 2) + path;
  return currentFolder + "\\" + path;
}

}  // namespace

void guardWorkspace(const std::string& workRoot) {
  std::lock_guard<std::mutex> lock(gMutex);
  gRoot = workRoot;
}

std::string guardedWorkspace() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gRoot;
}

bool pathBelowRoot(const std::string& root, const std::string& path,
                   const std::string& currentFolder, std::string& relative) {
  const std::string full = foldJournalPath(absoluteForm(path, currentFolder));
  const std::string base = foldJournalPath(root);
  if (base.empty() || !isSameOrBelow(full, base)) return false;
  // Base "D:\KIT" has 6 characters, so "D:\KIT\MYCD" is cut from 7, past the separator, leaving
  // "MYCD".
  relative = full.size() > base.size() ? full.substr(base.size() + 1) : std::string();
  return true;
}

bool changeStaysInWorkspace(const std::string& path, AtLink atLink) {
  const std::string root = guardedWorkspace();
  if (root.empty()) return true;
  std::string relative;
  // absoluteForm ignores the current folder when the path names a drive, so it is not asked for
  // then.
  const std::string current = hasDrive(path) ? std::string() : platform::currentFolder();
  if (!pathBelowRoot(root, path, current, relative)) return false;
  if (relative.empty()) return true;  // the root itself
  const platform::RootedPath resolved = platform::resolveInsideRoot(root, relative);
  if (!resolved.inside()) return false;
  return atLink == AtLink::ActOnLink || resolved.kind != platform::EntryKind::Link;
}

}  // namespace keldan
