// keldan's own settings in SETTING.INI, beside the presets of the questions: the section
// [KELDAN], key "Full capture". "Y" (trimmed, any letter case) makes every capture of the run
// read and compress the whole tree, as the command-line option --full-capture does; anything
// else, or no such key, lets a capture build on the earlier image.
#pragma once
#include <string>

namespace keldan {

extern const char* const kKeldanSection;   // "KELDAN"
extern const char* const kFullCaptureKey;  // "Full capture"

// Whether workRoot + "SETTING.INI" asks for full captures.
bool fullCaptureInSettings(const std::string& workRoot);

}  // namespace keldan
