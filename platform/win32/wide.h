// Helpers shared by the Windows files of the platform layer: path text work and the long-path
// form, beside the UTF-8 <-> UTF-16 conversion and the system's error texts (utf16.h). Not part of
// the platform interface.
#pragma once
#include <string>

#include "platform/win32/utf16.h"

namespace keldan::platform {

// A path for the wide calls: "/" becomes "\".
std::wstring widePath(const std::string& path);
// Joins a folder and an entry name with one "\".
std::wstring childOf(const std::wstring& folder, const std::wstring& name);
// The folder part of a path ("C:\a" for "C:\a\b"); the root keeps its "\" ("C:\").
std::wstring parentOf(const std::wstring& path);
// The last component of a path.
std::wstring nameOf(const std::wstring& path);
// The path without trailing separators, except a root such as "C:\".
std::wstring withoutTrailingSeparator(const std::wstring& path);

// The form of a path to hand the wide file calls: the path itself while it is short; the long-path
// form ("\\?\C:\..." or "\\?\UNC\server\share\...", made absolute and with "." and ".."
// folded first) from kLongPathFrom characters on, so that no path is cut at MAX_PATH (260; 248
// for a new folder).
constexpr size_t kLongPathFrom = 240;
std::wstring systemPath(const std::wstring& path);

}  // namespace keldan::platform
