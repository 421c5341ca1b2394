// The Windows file calls as the platform layer makes them: in the long-path form where a path
// needs it, and tried again for a short while when the entry is held by another program (an
// antivirus scan, the indexer or an Explorer preview can hold a file or folder for seconds). Each
// returns the call's own result with the system's last error of the last try. Not part of the
// platform interface.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace keldan::platform {

// About how long a held entry is waited for, in all, before the call fails: pauses of 20, 40, 80,
// ... milliseconds, at most one second each.
constexpr DWORD kHeldEntryWaitMs = 5000;

// True when `error`, of a call on `path`, is how an entry held by another program fails: a sharing
// or lock violation, or access denied on an entry that is not read-only (a read-only one stays
// refused; waiting does not change that).
bool isHeldEntryFailure(DWORD error, const std::wstring& path);

// Calls `attempt` (true on success) until it succeeds, fails otherwise than a held entry does, or
// the wait is used up.
bool retryWhileHeld(const std::wstring& path, const std::function<bool()>& attempt);

bool deleteFileHeld(const std::wstring& path);
bool removeFolderHeld(const std::wstring& path);
bool moveFileHeld(const std::wstring& source, const std::wstring& target, DWORD flags);
bool copyFileHeld(const std::wstring& source, const std::wstring& target, bool failIfExists);
bool setAttributesHeld(const std::wstring& path, DWORD attributes);
HANDLE createFileHeld(const std::wstring& path, DWORD access, DWORD share, DWORD disposition);

}  // namespace keldan::platform
