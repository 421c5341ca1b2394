// Listing, removal, copy and size of whole trees with the wide Find/Copy/Delete calls, in the
// long-path form and with the retries for held entries (held_files.h).
#include "platform/win32/tree_ops.h"

#include <windows.h>

#include "platform/win32/held_files.h"
#include "platform/win32/wide.h"

namespace keldan::platform {

namespace {

// Walks folder trees to list, delete, copy and measure them. forEachEntry is the one enumeration
// loop: folderEntries collects names through it, and treeSize adds up sizes while it runs.
// removeTree and copyTree recurse over the collected names, so the search handle is closed before
// they change a folder. copyTree also relies on removeTree to clear away a partial copy.
template <typename Visit>
void forEachEntry(const std::wstring& folder, Visit visit) {
  WIN32_FIND_DATAW found;
  HANDLE h = ::FindFirstFileW(systemPath(childOf(folder, L"*")).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") visit(name, found);
  } while (::FindNextFileW(h, &found));
  ::FindClose(h);
}

}  // namespace

std::vector<std::wstring> folderEntries(const std::wstring& folder) {
  std::vector<std::wstring> names;
  forEachEntry(folder,
               [&](const std::wstring& name, const WIN32_FIND_DATAW&) { names.push_back(name); });
  return names;
}

uint32_t entryAttributes(const std::wstring& path) {
  return ::GetFileAttributesW(systemPath(path).c_str());
}

bool isFolderAttribute(uint32_t attributes) {
  // INVALID_FILE_ATTRIBUTES has all bits set, so the directory test alone would take a missing
  // entry for a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool removeTree(const std::wstring& path) {
  DWORD attributes = entryAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  // Windows refuses to delete a read-only file, so the bit goes first.
  if (attributes & FILE_ATTRIBUTE_READONLY)
    setAttributesHeld(path, attributes & ~FILE_ATTRIBUTE_READONLY);
  // A link to a folder (a junction) goes by itself; what it points to stays.
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return deleteFileHeld(path);
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // Results of the children are not collected: an entry that stays keeps the folder non-empty,
    // and the removal below then fails.
    for (const auto& name : folderEntries(path)) removeTree(childOf(path, name));
  }
  return removeFolderHeld(path);
}

bool copyTree(const std::wstring& source, const std::wstring& target) {
  DWORD attributes = entryAttributes(source);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return copyFileHeld(source, target, true);
  // Fails when the target exists, so the removeTree below can only hit a folder that this call
  // created.
  if (!::CreateDirectoryW(systemPath(target).c_str(), nullptr)) return false;
  for (const auto& name : folderEntries(source)) {
    if (!copyTree(childOf(source, name), childOf(target, name))) {
      // The clean-up makes system calls of its own that can overwrite the error, so the copy's
      // error is saved for the caller.
      const DWORD error = ::GetLastError();
      removeTree(target);
      ::SetLastError(error);
      return false;
    }
  }
  ::SetFileAttributesW(systemPath(target).c_str(), attributes);
  return true;
}

uint64_t treeSize(const std::wstring& folder) {
  uint64_t total = 0;
  forEachEntry(folder, [&](const std::wstring& name, const WIN32_FIND_DATAW& found) {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Linked folders are not entered, or a junction to a parent folder would be counted again
      // and again.
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        total += treeSize(childOf(folder, name));
    } else {
      // The cast comes before the shift because the high part has only 32 bits: high 1 and low 5
      // give 4294967301.
      total += (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    }
  });
  return total;
}

}  // namespace keldan::platform
