// Tool rows and failure texts shared by the image builds and the hand-off.
#pragma once
#include <string>

namespace keldan {

// The oscdimg row for this Windows: "cdimagex64" on 64-bit Windows, else "cdimage".
const char* oscdimgResource();
const char* oscdimgResourceFor(bool is64BitWindows);

// A file that could not be packed.
std::string packFailureText(const std::string& source, const std::string& target);

}  // namespace keldan
