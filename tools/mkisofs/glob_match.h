// Shell wildcard matching for mkisofs's -hide, -hidden and -hide-joliet: '*' any run of
// characters, '?' one character, "[...]" a set (ranges, '!' or '^' negates), '\' takes the next
// character literally. '/' is matched like any other character. Pure.
#pragma once
#include <string>

namespace keldan::tools {

bool globMatches(const std::string& pattern, const std::string& text);

}  // namespace keldan::tools
