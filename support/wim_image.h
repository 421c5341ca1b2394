// Whether a capture left a usable WIM image: the file exists and starts with the WIM magic.
// It reads only the header; it does not check the image any deeper.
#pragma once
#include <string>

namespace keldan {

// True when the bytes start with the WIM magic "MSWIM\0\0\0".
bool hasWimMagic(const std::string& head);

// True when the file exists and starts with the WIM magic.
bool isWimImage(const std::string& path);

}  // namespace keldan
