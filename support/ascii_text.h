// ASCII-only text helpers that the INI reader, the preset steps, the start-up checks and the
// machine report share: upper-casing and trimming.
//
// They touch ASCII bytes only, so UTF-8 text stays well-formed. Nothing here knows an encoding,
// a file or a code page (platform/codepage.h converts).
#pragma once
#include <string>

namespace keldan {

// Upper-cases ASCII letters of UTF-8 text (multi-byte sequences hold no ASCII bytes).
std::string upperAsciiText(std::string text);

// Trims blanks and control characters (every byte up to 0x20) at both ends.
std::string trimControls(const std::string& text);

}  // namespace keldan
