// Retries for held entries and the long-path form of the calls (see held_files.h).
#include "platform/win32/held_files.h"

#include <algorithm>

#include "platform/win32/wide.h"

namespace keldan::platform {

namespace {

constexpr DWORD kFirstPauseMs = 20;
constexpr DWORD kLongestPauseMs = 1000;

}  // namespace

bool isHeldEntryFailure(DWORD error, const std::wstring& path) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  // Access denied alone does not tell a held entry from a read-only one, so the attributes decide.
  // This query can change the last error.
  const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
  // Only a read-only file is refused at once; a folder counts as held even with that flag, and so
  // does an entry whose attributes cannot be read.
  return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY) ||
         (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool retryWhileHeld(const std::wstring& path, const std::function<bool()>& attempt) {
  DWORD waited = 0, pause = kFirstPauseMs;
  for (;;) {
    if (attempt()) return true;
    // Saved before isHeldEntryFailure makes its own system call, and put back below so that the
    // caller sees why the attempt failed.
    const DWORD error = ::GetLastError();
    // Only the pauses count towards the limit, not the time spent in attempts. Pauses of 20, 40,
    // 80, 160, 320 and 640 ms and then four of 1000 add up to 5260, so an entry that stays held
    // gets eleven attempts.
    if (waited >= kHeldEntryWaitMs || !isHeldEntryFailure(error, path)) {
      ::SetLastError(error);
      return false;
    }
    ::Sleep(pause);
    waited += pause;
    pause = std::min(pause * 2, kLongestPauseMs);
  }
}

bool deleteFileHeld(const std::wstring& path) {
  return retryWhileHeld(path, [&] { return ::DeleteFileW(systemPath(path).c_str()) != 0; });
}

bool removeFolderHeld(const std::wstring& path) {
  return retryWhileHeld(path, [&] { return ::RemoveDirectoryW(systemPath(path).c_str()) != 0; });
}

// After access denied, the attributes of the source, not the target, decide on another try.
bool moveFileHeld(const std::wstring& source, const std::wstring& target, DWORD flags) {
  return retryWhileHeld(source, [&] {
    return ::MoveFileExW(systemPath(source).c_str(), systemPath(target).c_str(), flags) != 0;
  });
}

bool copyFileHeld(const std::wstring& source, const std::wstring& target, bool failIfExists) {
  return retryWhileHeld(source, [&] {
    return ::CopyFileW(systemPath(source).c_str(), systemPath(target).c_str(),
                       failIfExists ? TRUE : FALSE) != 0;
  });
}

bool setAttributesHeld(const std::wstring& path, DWORD attributes) {
  return retryWhileHeld(
      path, [&] { return ::SetFileAttributesW(systemPath(path).c_str(), attributes) != 0; });
}

HANDLE createFileHeld(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
  HANDLE h = INVALID_HANDLE_VALUE;
  // The result can be ignored: h stays INVALID_HANDLE_VALUE after a failure, with the last error
  // kept. The caller closes a valid handle.
  retryWhileHeld(path, [&] {
    h = ::CreateFileW(systemPath(path).c_str(), access, share, nullptr, disposition,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
    return h != INVALID_HANDLE_VALUE;
  });
  return h;
}

}  // namespace keldan::platform
