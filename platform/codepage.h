// Conversion between the program's UTF-8 strings and ANSI code page 936 (GBK), the encoding of
// the files that the PE and the Windows tools read.
#pragma once
#include <string>

namespace keldan::platform {

// UTF-8 to CP936; characters without a CP936 form become '?'.
std::string utf8ToCp936(const std::string& utf8);
// CP936 to UTF-8; invalid bytes become U+FFFD.
std::string cp936ToUtf8(const std::string& cp936);

}  // namespace keldan::platform
