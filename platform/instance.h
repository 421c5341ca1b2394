// The single-instance rule: one running program per window class.
#pragma once
#include <string>

namespace keldan::platform {

// Claims the instance named after the window class for the life of the process. False when
// another process holds it. On POSIX this is an abstract UNIX socket; the environment variable
// KELDAN_INSTANCE, when set, replaces the name (for tests that run side by side).
bool claimSingleInstance(const std::string& windowClass);

}  // namespace keldan::platform
