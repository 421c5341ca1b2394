// Option words of the Windows command-line tools we stand in for: ASCII case is ignored,
// as the Windows tools ignore it. Nothing here knows any particular tool's options.
#pragma once
#include <string>

namespace keldan::tools {

std::string lowerAscii(std::string text);
bool equalsIgnoreCase(const std::string& a, const std::string& b);
bool startsWithIgnoreCase(const std::string& text, const std::string& prefix);

}  // namespace keldan::tools
