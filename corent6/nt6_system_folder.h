// Where the NT6 PE keeps the tools its start-up script calls: SYSTEM32, or SYSWOW64 in a 64-bit
// PE. Shared by the script step, which places the UD files there, and the put-back after the
// capture, which removes them.
#pragma once
#include <string>

namespace keldan {

// "NT6XCORE\WINDOWS" + the system-folder token, with a trailing backslash, relative to WorkRoot.
std::string nt6SystemFolder(bool hasSysWow64);

// True when the NT6 PE is a 64-bit one (NT6XCORE\WINDOWS\SYSWOW64 exists).
bool nt6HasSysWow64(const std::string& workRoot);

}  // namespace keldan
