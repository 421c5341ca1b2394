// UTF-8 (the program's strings) to UTF-16 (the wide Win32 calls) and back. Invalid input gives
// U+FFFD as the system's conversion does; it never fails.
#pragma once
#include <string>

namespace keldan {

std::wstring toWide(const std::string& utf8);
std::string fromWide(const std::wstring& wide);

}  // namespace keldan
