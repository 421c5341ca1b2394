// Where the log file goes by default: the output of the tools a run starts is written there, never
// to the terminal. Pure: the environment comes in through a lookup.
#pragma once
#include <string>

#include "frontend/display.h"

namespace keldan {

// POSIX: $XDG_STATE_HOME/keldan/keldan.log when XDG_STATE_HOME is an absolute path, otherwise
// $HOME/.local/state/keldan/keldan.log. Windows: %LOCALAPPDATA%\keldan\keldan.log. "" when the
// variables needed are unset.
std::string defaultLogFile(const EnvLookup& lookup);

}  // namespace keldan
