// Files and folders on Windows with the wide calls: existence tests, delete, folder creation and
// removal, copy and the plain move that never replaces, whole-file reads and writes, attributes
// and tree size. The shell move lives in shell_move.cpp.
#include "platform/files.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/tree_ops.h"
#include "platform/win32/wide.h"

namespace keldan::platform {

namespace {

DWORD attributesOf(const std::string& path) {
  if (path.empty()) return INVALID_FILE_ATTRIBUTES;
  return ::GetFileAttributesW(widePath(path).c_str());
}

}  // namespace

bool fileExists(const std::string& path) {
  DWORD a = attributesOf(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderExists(const std::string& path) { return isFolderAttribute(attributesOf(path)); }

bool pathExists(const std::string& path) { return attributesOf(path) != INVALID_FILE_ATTRIBUTES; }

bool deleteFile(const std::string& path) {
  return !path.empty() && ::DeleteFileW(widePath(path).c_str()) != 0;
}

bool createFolders(const std::string& path) {
  std::wstring wide = withoutTrailingSeparator(widePath(path));
  if (wide.empty()) return false;
  if (isFolderAttribute(entryAttributes(wide))) return true;
  std::wstring parent = parentOf(wide);
  if (!parent.empty() && parent != wide && !createFolders(fromWide(parent))) return false;
  ::CreateDirectoryW(wide.c_str(), nullptr);
  return isFolderAttribute(entryAttributes(wide));
}

bool removeFolderTree(const std::string& path) {
  std::wstring wide = withoutTrailingSeparator(widePath(path));
  DWORD a = entryAttributes(wide);
  if (a == INVALID_FILE_ATTRIBUTES) return true;
  if (!(a & FILE_ATTRIBUTE_DIRECTORY)) return false;
  return removeTree(wide);
}

bool removeEmptyFolder(const std::string& path) {
  std::wstring wide = withoutTrailingSeparator(widePath(path));
  return !wide.empty() && ::RemoveDirectoryW(wide.c_str()) != 0;
}

bool copyFileNoOverwrite(const std::string& source, const std::string& target) {
  return ::CopyFileW(widePath(source).c_str(), widePath(target).c_str(), TRUE) != 0;
}

bool moveFilePlain(const std::string& source, const std::string& target) {
  // MoveFile: a file may go to another volume (copied), a folder may not; never replaces.
  return ::MoveFileExW(widePath(source).c_str(), widePath(target).c_str(), MOVEFILE_COPY_ALLOWED) !=
         0;
}

namespace {

// Reads at most `limit` bytes from the start of a file; false for a folder or a read error.
bool readUpTo(const std::string& path, size_t limit, std::string& bytes) {
  HANDLE h = ::CreateFileW(widePath(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::string out;
  char buffer[65536];
  bool ok = true;
  while (out.size() < limit) {
    DWORD n = 0;
    DWORD want = static_cast<DWORD>(std::min(sizeof buffer, limit - out.size()));
    if (!::ReadFile(h, buffer, want, &n, nullptr)) ok = false;
    if (!ok || n == 0) break;
    out.append(buffer, n);
  }
  ::CloseHandle(h);
  if (ok) bytes.swap(out);
  return ok;
}

}  // namespace

bool readFileHead(const std::string& path, size_t count, std::string& bytes) {
  return readUpTo(path, count, bytes);
}

bool readFileBytes(const std::string& path, std::string& bytes) {
  return readUpTo(path, SIZE_MAX, bytes);
}

namespace {

bool writeAll(HANDLE h, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    DWORD n = 0;
    DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
    if (!::WriteFile(h, bytes.data() + done, want, &n, nullptr) || n == 0) return false;
    done += n;
  }
  return true;
}

// Opens with `disposition`, writes the bytes (at the end with FILE_APPEND_DATA) and flushes them
// to the disk.
bool writeFlushed(const std::wstring& path, DWORD access, DWORD disposition,
                  const std::string& bytes, bool flush = true) {
  HANDLE h = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = writeAll(h, bytes) && (!flush || ::FlushFileBuffers(h));
  return ::CloseHandle(h) && ok;
}

}  // namespace

bool writeFileBytes(const std::string& path, const std::string& bytes, bool /*executable*/) {
  if (path.empty()) return false;
  const std::wstring target = widePath(path);
  const std::wstring pending = widePath(path + kPendingWriteSuffix);
  const DWORD old = ::GetFileAttributesW(target.c_str());
  if (!writeFlushed(pending, GENERIC_WRITE, CREATE_ALWAYS, bytes) ||
      !::MoveFileExW(pending.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ::DeleteFileW(pending.c_str());
    return false;
  }
  const DWORD kept = old == INVALID_FILE_ATTRIBUTES ? 0 : old & (kAttrHidden | kAttrSystem);
  if (kept != 0) ::SetFileAttributesW(target.c_str(), kept);
  return true;
}

bool appendFileDurable(const std::string& path, const std::string& bytes) {
  return !path.empty() && writeFlushed(widePath(path), FILE_APPEND_DATA, OPEN_ALWAYS, bytes);
}

bool appendFileBytes(const std::string& path, const std::string& bytes) {
  return !path.empty() &&
         writeFlushed(widePath(path), FILE_APPEND_DATA, OPEN_ALWAYS, bytes, /*flush=*/false);
}

bool syncFileToDisk(const std::string& path) {
  if (path.empty()) return false;
  HANDLE h = ::CreateFileW(widePath(path).c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = ::FlushFileBuffers(h) != 0;
  return ::CloseHandle(h) && ok;
}

std::vector<std::string> folderEntries(const std::string& path) {
  std::vector<std::string> names;
  if (path.empty()) return names;
  WIN32_FIND_DATAW found;
  HANDLE h =
      ::FindFirstFileW(childOf(withoutTrailingSeparator(widePath(path)), L"*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(fromWide(name));
  } while (::FindNextFileW(h, &found));
  ::FindClose(h);
  return names;
}

uint32_t getAttributes(const std::string& path) {
  DWORD a = attributesOf(path);
  return a == INVALID_FILE_ATTRIBUTES ? 0 : a;
}

bool setAttributes(const std::string& path, uint32_t attributes) {
  return !path.empty() && ::SetFileAttributesW(widePath(path).c_str(), attributes) != 0;
}

uint64_t folderTreeSize(const std::string& path) {
  std::wstring wide = withoutTrailingSeparator(widePath(path));
  return isFolderAttribute(entryAttributes(wide)) ? treeSize(wide) : 0;
}

}  // namespace keldan::platform
