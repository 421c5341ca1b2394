// The short (8.3) form as the program uses it, with the system's lookup passed in: the seam that
// lets a test play a volume that keeps no 8.3 names (exFAT, NTFS with their creation turned off),
// where the system hands back the long path unchanged. Not part of the platform interface.
#pragma once
#include <functional>
#include <string>

namespace keldan::platform {

// The system's short form of a wide path; "" when the lookup fails.
using ShortNameLookup = std::function<std::wstring(const std::wstring& path)>;

// shortPathName (paths.h) over `lookup`: the answer with the argument's trailing backslash, or ""
// when the lookup fails or its answer still holds what breaks the fixed command lines (a blank,
// for one: a volume without 8.3 names gives the long form back).
std::string usableShortForm(const std::string& path, const ShortNameLookup& lookup);

}  // namespace keldan::platform
