// The ISO writer's machine access on Windows (see host_files.h): the wide (W) calls with UTF-8
// at the boundary, names to code page 936 (platform/win32/utf16.h), a new file beside the target
// under its unfinished name (tools/common/win_unfinished_output.h) and MoveFileExW to put it in
// place. Paths are real Windows paths.
#include "tools/isowriter/host_files.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>

#include "platform/win32/utf16.h"
#include "tools/common/win_unfinished_output.h"

namespace keldan::iso {
namespace {

// Looks at, reads and writes host files through Win32, reporting failure as a false result with a
// message. Folder listings and single lookups both go through entryOf, which refuses links, and
// HostReader::open refuses them again at reading time. HostWriter has a fixed order: create opens
// a temporary file, write and skip fill it, finish sets its length and closes it, commit renames
// it over the target. Until commit succeeds, discard, which the destructor also runs, deletes the
// temporary file. In both classes a handle_ of -1 means that nothing is open.
constexpr int64_t kEpochIn100ns = 116444736000000000LL;  // 1601-01-01 to 1970-01-01

// The error code is read first, before another call can replace it; for the same reason callers
// build their message before they close a handle. A code without a system text becomes "error N".
std::string reason() {
  DWORD code = GetLastError();
  wchar_t* text = nullptr;
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = text ? platform::fromWide(text) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

// The division truncates toward zero: 116444736010000000 ticks give 1, and half a second before
// 1970 gives 0.
int64_t unixSeconds(const FILETIME& time) {
  int64_t ticks = static_cast<int64_t>(uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime);
  return (ticks - kEpochIn100ns) / 10000000;
}

HANDLE handleOf(intptr_t value) { return reinterpret_cast<HANDLE>(value); }

bool isGone(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// True for a junction or a symbolic link (a name-surrogate reparse point), by the reparse tag
// that FindFirstFile reports for the entry itself.
bool isLinkEntry(const std::string& path) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(platform::toWide(path).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  // dwReserved0 holds the reparse tag only when the reparse attribute is set, so the attribute is
  // tested first.
  return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
         IsReparseTagNameSurrogate(data.dwReserved0);
}

// One entry, never following a link: a junction or symbolic link (a name-surrogate reparse point)
// is an error that names it, as is a device or an entry that cannot be looked at. False with no
// error for an entry that is gone (removed after its folder was listed).
bool entryOf(const std::string& path, const std::string& name, HostEntry& entry,
             std::string& error) {
  // Backup semantics are needed to open a folder at all, and opening the reparse point gives the
  // facts of the entry itself instead of a link's target.
  HANDLE h =
      CreateFileW(platform::toWide(path).c_str(), FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // A gone entry leaves error untouched, so callers must pass it in empty to tell that case from
    // a failure.
    if (!isGone(GetLastError())) error = "cannot read " + path + ": " + reason();
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  bool ok = GetFileInformationByHandle(h, &info) != 0;
  if (!ok) error = "cannot read " + path + ": " + reason();
  CloseHandle(h);
  if (!ok) return false;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && isLinkEntry(path)) {
    error = path + " is a link: an image holds no links, and a link is never followed";
    return false;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
    error = path + " is neither a file nor a folder";
    return false;
  }
  entry.name = name;
  entry.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // A file of 4 GiB and 5 bytes arrives as high 1 and low 5 and is joined to 4294967301.
  entry.size = entry.folder ? 0 : (uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
  entry.mtime = unixSeconds(info.ftLastWriteTime);
  entry.hidden = (info.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
  // Hard links to one file share the volume serial number and file index, so their identity
  // strings are equal.
  entry.identity = std::to_string(info.dwVolumeSerialNumber) + ":" +
                   std::to_string(info.nFileIndexHigh) + ":" + std::to_string(info.nFileIndexLow);
  return true;
}

}  // namespace

// Entries are appended to what the vector already holds, and after a failure it may hold part of
// the folder.
bool listFolder(const std::string& path, std::vector<HostEntry>& entries, std::string& error) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(platform::toWide(path + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    error = "cannot read the folder " + path + ": " + reason();
    return false;
  }
  bool ok = true;
  do {
    std::string name = platform::fromWide(found.cFileName);
    HostEntry entry;
    // In a do-while loop, continue jumps to the FindNextFileW test, so the listing still advances.
    if (name == "." || name == "..") continue;
    if (entryOf(path + "\\" + name, name, entry, error)) {
      entries.push_back(entry);
    } else if (!error.empty()) {
      // Clearing ok also keeps the check after the loop from replacing this message.
      ok = false;
      break;
    }
  } while (FindNextFileW(find, &found));
  // FindNextFileW returns false at the normal end too; only the last error tells that from a
  // listing cut short, and it must be read before FindClose.
  if (ok && GetLastError() != ERROR_NO_MORE_FILES) {
    error = "cannot read the folder " + path + ": " + reason();
    ok = false;
  }
  FindClose(find);
  return ok;
}

// The name is what follows the last separator of either kind: "C:\a/b.txt" gives "b.txt", and a
// path without one is its own name.
bool statPath(const std::string& path, HostEntry& entry, std::string& error) {
  size_t slash = path.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (entryOf(path, name, entry, error)) return true;
  // For a path asked for by name, an entry that is gone counts as a failure, unlike in listFolder.
  if (error.empty()) error = path + " does not exist";
  return false;
}

std::string resolvePath(const std::string& toolPath) { return toolPath; }

// The parameters are ignored because main's narrow arguments can lose characters outside the
// process code page. Word 0, the program name, is skipped, and a failed split gives an empty list.
std::vector<std::string> commandArguments(int, char**) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; words && i < count; ++i) args.push_back(platform::fromWide(words[i]));
  if (words) LocalFree(words);
  return args;
}

std::string ansiName(const std::string& utf8) {
  return platform::textInCodePage(platform::toWide(utf8), 936);
}

int64_t hostClockSeconds() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return unixSeconds(now);
}

HostReader::~HostReader() {
  if (handle_ != -1) CloseHandle(handleOf(handle_));
}

// handle_ is overwritten without closing an earlier one, so each reader is opened once. It is set
// only on success.
bool HostReader::open(const std::string& path, std::string& error) {
  path_ = path;
  // The reparse point itself is opened first: a file swapped for a link after the listing is
  // refused, never followed. Other reparse points (deduplicated or cloud files) are read as files.
  const std::wstring name = platform::toWide(path);
  // Sharing for reading only makes the open fail while another program has the file open for
  // writing, and keeps writers out until the handle is closed.
  const DWORD share = FILE_SHARE_READ;
  HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  BY_HANDLE_FILE_INFORMATION info;
  if (h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    CloseHandle(h);
    if (isLinkEntry(path)) {
      error = "cannot read " + path + ": it is a link, which is never followed";
      return false;
    }
    // Without the reparse flag, the system supplies the file's real contents instead of the
    // reparse point.
    h = CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  }
  LARGE_INTEGER size;
  if (h == INVALID_HANDLE_VALUE || !GetFileSizeEx(h, &size)) {
    error = "cannot read " + path + ": " + reason();
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(h);
  size_ = static_cast<uint64_t>(size.QuadPart);
  return true;
}

// At the end of the file this succeeds with got at 0, which callers must check. One call reads at
// most 1 GiB, so got can be less than size; hole is always false here.
bool HostReader::read(char* buffer, size_t size, size_t& got, bool& hole, std::string& error) {
  hole = false;
  DWORD want = static_cast<DWORD>(size > 0x40000000 ? 0x40000000 : size);
  DWORD n = 0;
  if (!ReadFile(handleOf(handle_), buffer, want, &n, nullptr)) {
    error = "cannot read " + path_ + ": " + reason();
    return false;
  }
  got = n;
  position_ += n;
  return true;
}

bool HostReader::readAt(uint64_t offset, char* buffer, size_t size, std::string& error) {
  size_t done = 0;
  while (done < size) {
    OVERLAPPED at{};
    uint64_t where = offset + done;
    // The 64-bit offset is split in two: byte 0x140000000 becomes OffsetHigh 1 and Offset
    // 0x40000000.
    at.Offset = static_cast<DWORD>(where & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(where >> 32);
    DWORD want = static_cast<DWORD>(size - done > 0x40000000 ? 0x40000000 : size - done);
    DWORD n = 0;
    // Reading zero bytes is a failure here, since the caller asked for an exact range; without
    // this test the loop would never end at the end of the file.
    if (!ReadFile(handleOf(handle_), buffer + done, want, &n, &at) || n == 0) {
      error = "cannot read " + path_ + " at byte " + std::to_string(where);
      return false;
    }
    done += n;
  }
  return true;
}

HostWriter::~HostWriter() { discard(); }

bool HostWriter::create(const std::string& targetPath, std::string& error) {
  // Dropping earlier unfinished output lets one writer be used again without leaking a handle or
  // leaving a file behind.
  discard();
  target_ = targetPath;
  std::wstring name;
  HANDLE h = tools::createUnfinishedOutput(platform::toWide(targetPath),
                                           GENERIC_READ | GENERIC_WRITE, name);
  if (h == INVALID_HANDLE_VALUE) {
    error = "cannot create a file beside " + targetPath + ": " + reason();
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(h);
  tempPath_ = platform::fromWide(name);
  return true;
}

bool HostWriter::write(const char* data, size_t size, std::string& error) {
  while (size > 0) {
    DWORD chunk = static_cast<DWORD>(size > 0x40000000 ? 0x40000000 : size);
    DWORD n = 0;
    // WriteFile may take less than asked, so the loop goes on from n; a write of zero bytes is an
    // error, or it would loop forever.
    if (!WriteFile(handleOf(handle_), data, chunk, &n, nullptr) || n == 0) {
      error = "cannot write " + tempPath_ + ": " + reason();
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

// Only the file pointer moves. The file grows at the next write or in finish, and the gap then
// reads as zeros.
bool HostWriter::skip(uint64_t size, std::string& error) {
  LARGE_INTEGER move;
  move.QuadPart = static_cast<LONGLONG>(size);
  if (SetFilePointerEx(handleOf(handle_), move, nullptr, FILE_CURRENT)) return true;
  error = "cannot write " + tempPath_ + ": " + reason();
  return false;
}

bool HostWriter::finish(uint64_t size, std::string& error) {
  HANDLE h = handleOf(handle_);
  // The handle is closed below whatever the result, so it is forgotten now and discard cannot
  // close it twice. tempPath_ stays, which lets discard delete the file after a failure.
  handle_ = -1;
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  bool ok = SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h);
  if (!ok) error = "cannot finish " + tempPath_ + ": " + reason();
  CloseHandle(h);
  return ok;
}

// Call it after finish has closed the file. On failure tempPath_ is kept, so the finished file can
// still be renamed or discarded.
bool HostWriter::commit(std::string& error) {
  if (!MoveFileExW(platform::toWide(tempPath_).c_str(), platform::toWide(target_).c_str(),
                   MOVEFILE_REPLACE_EXISTING)) {
    error = "cannot rename the finished image to " + target_ + ": " + reason();
    return false;
  }
  // With the name cleared, the destructor's discard has nothing to delete.
  tempPath_.clear();
  return true;
}

// The handle is closed before the delete, since an open handle can block it. Calling this again
// does nothing.
void HostWriter::discard() {
  if (handle_ != -1) CloseHandle(handleOf(handle_));
  handle_ = -1;
  if (!tempPath_.empty()) DeleteFileW(platform::toWide(tempPath_).c_str());
  tempPath_.clear();
}

}  // namespace keldan::iso
