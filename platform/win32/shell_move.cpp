// The shell move on Windows, with the rules of the POSIX layer: a file or folder moves to a new
// full name or into an existing folder, merging folders and replacing files. MoveFileExW renames
// within one volume (one call for a whole tree) and copies then deletes a file across volumes; a
// folder bound for another volume (the volumes of source and target compared) is copied as a
// tree and then removed. Paths of any length; entries another program holds are waited for a
// short while (held_files.h); a move that still fails goes to the failure log with both paths and
// the reason, unless its source is simply missing.
#include <windows.h>

#include <cwchar>
#include <vector>

#include "platform/failure_log.h"
#include "platform/files.h"
#include "platform/win32/held_files.h"
#include "platform/win32/tree_ops.h"
#include "platform/win32/wide.h"

namespace keldan::platform {

namespace {

// Results as the shell numbers them where it has a number; otherwise the system's error code.
constexpr int kMoveSourceMissing = 2;
constexpr int kMoveSameFile = 0x71;
constexpr int kMoveIntoItself = 0x76;

bool samePath(const std::wstring& a, const std::wstring& b) {
  return _wcsicmp(a.c_str(), b.c_str()) == 0;
}

bool isInside(const std::wstring& path, const std::wstring& folder) {
  std::wstring prefix = childOf(folder, L"");
  return path.size() > prefix.size() && _wcsnicmp(path.c_str(), prefix.c_str(), prefix.size()) == 0;
}

int lastError() { return static_cast<int>(::GetLastError()); }

std::wstring fullPathOf(const std::string& path) {
  std::wstring wide = widePath(path);
  if (wide.empty()) return L"";
  std::vector<wchar_t> buffer(32768);
  DWORD n =
      ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  return (n == 0 || n >= buffer.size()) ? L""
                                        : withoutTrailingSeparator(std::wstring(buffer.data(), n));
}

// The root of the volume that holds an existing path ("C:\", a mount point's folder); "" when the
// system cannot say.
std::wstring volumeOf(const std::wstring& path) {
  std::vector<wchar_t> root(path.size() + MAX_PATH + 2);
  if (!::GetVolumePathNameW(systemPath(path).c_str(), root.data(), static_cast<DWORD>(root.size())))
    return L"";
  std::wstring out = root.data();
  if (out.rfind(L"\\\\?\\", 0) == 0 && out.rfind(L"\\\\?\\UNC\\", 0) != 0) out.erase(0, 4);
  return out;
}

int makeFolders(const std::wstring& folder) {
  DWORD a = entryAttributes(folder);
  if (a != INVALID_FILE_ATTRIBUTES) return isFolderAttribute(a) ? 0 : ERROR_DIRECTORY;
  std::wstring parent = parentOf(folder);
  if (!parent.empty() && parent != folder) {
    if (int err = makeFolders(parent); err != 0) return err;
  }
  if (::CreateDirectoryW(systemPath(folder).c_str(), nullptr) ||
      ::GetLastError() == ERROR_ALREADY_EXISTS)
    return 0;
  return lastError();
}

// A folder to another volume: a copy of the whole tree, then the source removed.
int moveFolderAcrossVolumes(const std::wstring& source, const std::wstring& target) {
  if (!copyTree(source, target)) return ::GetLastError() ? lastError() : ERROR_WRITE_FAULT;
  return removeTree(source) ? 0 : (::GetLastError() ? lastError() : ERROR_WRITE_FAULT);
}

int moveToFreshName(const std::wstring& source, const std::wstring& target, bool folder) {
  if (folder) {
    const std::wstring from = volumeOf(source), to = volumeOf(parentOf(target));
    if (!from.empty() && !to.empty() && !samePath(from, to))
      return moveFolderAcrossVolumes(source, target);
  }
  if (moveFileHeld(source, target, MOVEFILE_COPY_ALLOWED)) return 0;
  int err = lastError();
  // A volume the comparison could not see (a mount point in the middle of a path, say).
  if (folder && err == ERROR_NOT_SAME_DEVICE) return moveFolderAcrossVolumes(source, target);
  return err;
}

int moveEntry(const std::wstring& source, const std::wstring& target);

// Merges the folder `source` into the existing folder `target`, entry by entry, then removes the
// emptied source (a read-only one too: the attribute does not keep a folder from going).
int mergeFolder(const std::wstring& source, const std::wstring& target) {
  int result = 0;
  for (const auto& name : folderEntries(source)) {
    int err = moveEntry(childOf(source, name), childOf(target, name));
    if (err != 0) result = err;  // go on with the others, as the shell does
  }
  if (result != 0) return result;
  const DWORD attributes = entryAttributes(source);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    setAttributesHeld(source, attributes & ~FILE_ATTRIBUTE_READONLY);
  return removeFolderHeld(source) ? 0 : lastError();
}

int moveEntry(const std::wstring& source, const std::wstring& target) {
  DWORD from = entryAttributes(source), to = entryAttributes(target);
  if (from == INVALID_FILE_ATTRIBUTES) return kMoveSourceMissing;
  bool sourceIsFolder = isFolderAttribute(from);
  if (to == INVALID_FILE_ATTRIBUTES) return moveToFreshName(source, target, sourceIsFolder);
  bool targetIsFolder = isFolderAttribute(to);
  if (sourceIsFolder && targetIsFolder) return mergeFolder(source, target);
  if (sourceIsFolder || targetIsFolder) return ERROR_DIRECTORY;  // a file and a folder of one name
  if (to & FILE_ATTRIBUTE_READONLY) setAttributesHeld(target, to & ~FILE_ATTRIBUTE_READONLY);
  if (moveFileHeld(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) return 0;
  return lastError();
}

std::string reasonOf(int result) {
  if (result == kMoveSameFile) return "source and target are the same";
  if (result == kMoveIntoItself) return "the target lies inside the source";
  return systemMessage(static_cast<unsigned long>(result));
}

int moveOperation(const std::string& source, const std::string& target) {
  std::wstring from = fullPathOf(source), to = fullPathOf(target);
  if (from.empty() || entryAttributes(from) == INVALID_FILE_ATTRIBUTES) return kMoveSourceMissing;
  if (to.empty()) return ERROR_PATH_NOT_FOUND;
  if (isFolderAttribute(entryAttributes(to))) {
    if (samePath(to, from)) return kMoveSameFile;
    to = childOf(to, nameOf(from));
  }
  if (samePath(to, from)) return kMoveSameFile;
  if (isInside(to, from)) return kMoveIntoItself;
  if (int err = makeFolders(parentOf(to)); err != 0) return err;
  return moveEntry(from, to);
}

}  // namespace

int shellMoveOperation(const std::string& source, const std::string& target) {
  const int result = moveOperation(source, target);
  if (result != 0 && result != kMoveSourceMissing)
    logFailure("keldan: cannot move " + source + " to " + target + ": " + reasonOf(result));
  return result;
}

}  // namespace keldan::platform
