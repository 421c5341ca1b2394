// The earlier WIM put under the target's name when a capture keeps it and it lies elsewhere
// (keldan set it aside before the capture): a hard link to it where the volume allows, else a
// copy, made under the target's unfinished name (win_unfinished_output.h) and renamed over the
// target when complete. The earlier WIM is only read; a kill half way leaves it as it was and at
// most the unfinished name. Windows builds only.
#pragma once
#include <string>

namespace keldan::tools {

// Full Windows paths. False with a one-line reason (UTF-8) when it cannot.
bool placeKeptWim(const std::wstring& earlier, const std::wstring& target, std::string& error);

}  // namespace keldan::tools
