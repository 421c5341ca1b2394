// What a path handed to a fixed command line must not hold, shared by the POSIX and Windows
// short forms. Not part of the platform interface.
#pragma once
#include <string>

namespace keldan::platform {

// True when the text holds a character that would break the fixed command lines: a blank, '"',
// a control character, '%', '^', '&', '|', '<' or '>' (they are quoted simply, or not at all).
bool breaksCommandLines(const std::string& path);

}  // namespace keldan::platform
