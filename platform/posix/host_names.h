// Helpers shared by the POSIX files of the platform layer: host folders, the executable's own
// location and ASCII case-insensitive name matching. Not part of the platform interface.
#pragma once
#include <string>

namespace keldan::platform {

std::string currentHostFolder();
std::string executableHostPath();
std::string executableHostFolder();  // "/" for a program in the root

char asciiLower(char c);
bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b);
// The name of the entry of hostFolder equal to `name` ignoring ASCII case; "" when none.
std::string findEntryIgnoringCase(const std::string& hostFolder, const std::string& name);

}  // namespace keldan::platform
