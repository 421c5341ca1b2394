// Files and folders on Windows with the wide calls: existence tests, delete, folder creation and
// removal, copy and the plain move that never replaces, whole-file reads and writes, attributes
// and tree size. The shell move lives in shell_move.cpp. Every call takes paths of any length
// (the long-path form, wide.h) and waits a short while for an entry another program holds
// (held_files.h); what still fails goes to the failure log (failure_log.h) unless it is the
// expected answer of the call (nothing there, the target already there, a folder not empty).
#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <initializer_list>

#include "platform/failure_log.h"
#include "platform/win32/held_files.h"
#include "platform/win32/tree_ops.h"
#include "platform/win32/wide.h"

namespace keldan::platform {

namespace {

DWORD attributesOf(const std::string& path) {
  if (path.empty()) return INVALID_FILE_ATTRIBUTES;
  return entryAttributes(widePath(path));
}

const std::initializer_list<DWORD> kNothingThere = {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND};
const std::initializer_list<DWORD> kNothingThereOrAlreadyThere = {
    ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_FILE_EXISTS, ERROR_ALREADY_EXISTS};

// Writes "keldan: cannot WHAT: REASON" to the failure log unless the system's last error is one of
// `expected`; the last error stays as it was. Returns false, the result of the failed call.
bool failed(const std::string& what, std::initializer_list<DWORD> expected) {
  const DWORD error = ::GetLastError();
  if (std::find(expected.begin(), expected.end(), error) == expected.end())
    logFailure("keldan: cannot " + what + ": " + systemMessage(error));
  ::SetLastError(error);
  return false;
}

}  // namespace

bool fileExists(const std::string& path) {
  DWORD a = attributesOf(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderExists(const std::string& path) { return isFolderAttribute(attributesOf(path)); }

bool pathExists(const std::string& path) { return attributesOf(path) != INVALID_FILE_ATTRIBUTES; }

bool deleteFile(const std::string& path) {
  if (path.empty()) return false;
  return deleteFileHeld(widePath(path)) || failed("delete " + path, kNothingThere);
}

bool createFolders(const std::string& path) {
  std::wstring wide = withoutTrailingSeparator(widePath(path));
  if (wide.empty()) return false;
  if (isFolderAttribute(entryAttributes(wide))) return true;
  std::wstring parent = parentOf(wide);
  if (!parent.empty() && parent != wide && !createFolders(fromWide(parent))) return false;
  if (::CreateDirectoryW(systemPath(wide).c_str(), nullptr) ||
      isFolderAttribute(entryAttributes(wide)))
    return true;
  return failed("create the folder " + path, {});
}

bool removeFolderTree(const std::string& path) {
  std::wstring wide = withoutTrailingSeparator(widePath(path));
  DWORD a = entryAttributes(wide);
  if (a == INVALID_FILE_ATTRIBUTES) return true;
  if (!(a & FILE_ATTRIBUTE_DIRECTORY)) return false;
  return removeTree(wide) || failed("remove the folder " + path, {});
}

bool removeEmptyFolder(const std::string& path) {
  std::wstring wide = withoutTrailingSeparator(widePath(path));
  if (wide.empty()) return false;
  return removeFolderHeld(wide) ||
         failed("remove the folder " + path,
                {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_DIR_NOT_EMPTY});
}

bool copyFileNoOverwrite(const std::string& source, const std::string& target) {
  return copyFileHeld(widePath(source), widePath(target), true) ||
         failed("copy " + source + " to " + target, kNothingThereOrAlreadyThere);
}

bool moveFilePlain(const std::string& source, const std::string& target) {
  // MoveFile: a file may go to another volume (copied), a folder may not; never replaces.
  return moveFileHeld(widePath(source), widePath(target), MOVEFILE_COPY_ALLOWED) ||
         failed("move " + source + " to " + target, kNothingThereOrAlreadyThere);
}

namespace {

// Reads at most `limit` bytes from the start of a file; false for a folder or a read error.
bool readUpTo(const std::string& path, size_t limit, std::string& bytes) {
  HANDLE h = createFileHeld(widePath(path), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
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
  HANDLE h = createFileHeld(path, access, FILE_SHARE_READ, disposition);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = writeAll(h, bytes) && (!flush || ::FlushFileBuffers(h));
  const DWORD error = ::GetLastError();
  ok = ::CloseHandle(h) && ok;
  if (!ok) ::SetLastError(error);
  return ok;
}

}  // namespace

bool writeFileBytes(const std::string& path, const std::string& bytes, bool /*executable*/) {
  if (path.empty()) return false;
  const std::wstring target = widePath(path);
  const std::wstring pending = widePath(path + kPendingWriteSuffix);
  const DWORD old = entryAttributes(target);
  if (!writeFlushed(pending, GENERIC_WRITE, CREATE_ALWAYS, bytes) ||
      !moveFileHeld(pending, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = ::GetLastError();
    ::DeleteFileW(systemPath(pending).c_str());
    ::SetLastError(error);
    return failed("write " + path, {});
  }
  const DWORD kept = old == INVALID_FILE_ATTRIBUTES ? 0 : old & (kAttrHidden | kAttrSystem);
  if (kept != 0) setAttributesHeld(target, kept);
  return true;
}

bool appendFileDurable(const std::string& path, const std::string& bytes) {
  if (path.empty()) return false;
  return writeFlushed(widePath(path), FILE_APPEND_DATA, OPEN_ALWAYS, bytes) ||
         failed("write " + path, {});
}

bool appendFileBytes(const std::string& path, const std::string& bytes) {
  if (path.empty()) return false;
  return writeFlushed(widePath(path), FILE_APPEND_DATA, OPEN_ALWAYS, bytes, /*flush=*/false) ||
         failed("write " + path, {});
}

bool syncFileToDisk(const std::string& path) {
  if (path.empty()) return false;
  HANDLE h = createFileHeld(widePath(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = ::FlushFileBuffers(h) != 0;
  return ::CloseHandle(h) && ok;
}

std::vector<std::string> folderEntries(const std::string& path) {
  std::vector<std::string> names;
  if (path.empty()) return names;
  for (const std::wstring& name : folderEntries(withoutTrailingSeparator(widePath(path))))
    names.push_back(fromWide(name));
  return names;
}

uint32_t getAttributes(const std::string& path) {
  DWORD a = attributesOf(path);
  return a == INVALID_FILE_ATTRIBUTES ? 0 : a;
}

bool setAttributes(const std::string& path, uint32_t attributes) {
  if (path.empty()) return false;
  return setAttributesHeld(widePath(path), attributes) ||
         failed("set the attributes of " + path, kNothingThere);
}

uint64_t folderTreeSize(const std::string& path) {
  std::wstring wide = withoutTrailingSeparator(widePath(path));
  return isFolderAttribute(entryAttributes(wide)) ? treeSize(wide) : 0;
}

}  // namespace keldan::platform
