// The shell move on Windows, with the rules of the POSIX layer: a file or folder moves to a new
// full name or into an existing folder, merging folders and replacing files. MoveFileExW renames
// within one volume (one call for a whole tree) and copies then deletes across volumes; a folder
// that must cross volumes is copied as a tree and then removed.
#include <windows.h>

#include <cwchar>
#include <vector>

#include "platform/files.h"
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

int makeFolders(const std::wstring& folder) {
  DWORD a = entryAttributes(folder);
  if (a != INVALID_FILE_ATTRIBUTES) return isFolderAttribute(a) ? 0 : ERROR_DIRECTORY;
  std::wstring parent = parentOf(folder);
  if (!parent.empty() && parent != folder) {
    if (int err = makeFolders(parent); err != 0) return err;
  }
  if (::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS)
    return 0;
  return lastError();
}

int moveToFreshName(const std::wstring& source, const std::wstring& target, bool folder) {
  if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_COPY_ALLOWED)) return 0;
  int err = lastError();
  if (!folder || err != ERROR_NOT_SAME_DEVICE) return err;
  if (!copyTree(source, target)) return ERROR_WRITE_FAULT;
  return removeTree(source) ? 0 : ERROR_WRITE_FAULT;
}

int moveEntry(const std::wstring& source, const std::wstring& target);

// Merges the folder `source` into the existing folder `target`, entry by entry.
int mergeFolder(const std::wstring& source, const std::wstring& target) {
  int result = 0;
  for (const auto& name : folderEntries(source)) {
    int err = moveEntry(childOf(source, name), childOf(target, name));
    if (err != 0) result = err;  // go on with the others, as the shell does
  }
  if (result == 0 && !::RemoveDirectoryW(source.c_str())) result = lastError();
  return result;
}

int moveEntry(const std::wstring& source, const std::wstring& target) {
  DWORD from = entryAttributes(source), to = entryAttributes(target);
  if (from == INVALID_FILE_ATTRIBUTES) return kMoveSourceMissing;
  bool sourceIsFolder = isFolderAttribute(from);
  if (to == INVALID_FILE_ATTRIBUTES) return moveToFreshName(source, target, sourceIsFolder);
  bool targetIsFolder = isFolderAttribute(to);
  if (sourceIsFolder && targetIsFolder) return mergeFolder(source, target);
  if (sourceIsFolder || targetIsFolder) return ERROR_DIRECTORY;  // a file and a folder of one name
  if (to & FILE_ATTRIBUTE_READONLY)
    ::SetFileAttributesW(target.c_str(), to & ~FILE_ATTRIBUTE_READONLY);
  if (::MoveFileExW(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
    return 0;
  return lastError();
}

}  // namespace

int shellMoveOperation(const std::string& source, const std::string& target) {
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

}  // namespace keldan::platform
