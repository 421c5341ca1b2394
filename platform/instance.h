// The single-instance rule: one running program per window class.
#pragma once
#include <string>

namespace keldan::platform {

// Claims the instance named after the window class for the life of the process. False when
// another process holds it. On POSIX this is an abstract UNIX socket; the environment variable
// KELDAN_INSTANCE, when set, replaces the name (for tests that run side by side). `description`
// (the workspace the run works on) is what runningInstance tells a later start.
bool claimSingleInstance(const std::string& windowClass, const std::string& description = "");

// The description of the instance that holds the claim; "" when there is none or the platform
// cannot tell (Windows). Waits at most a second for the holder's answer.
std::string runningInstance(const std::string& windowClass);

}  // namespace keldan::platform
