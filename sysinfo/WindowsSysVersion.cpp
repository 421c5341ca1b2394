// WindowsSysVersion for the running system. The host has no Windows version record: the
// 64-bit answer is the host's own and the name is the host system's display name.
#include "sysinfo/WindowsSysVersion.h"

#include "platform/sysfacts.h"

namespace keldan::WindowsSysVersion {

bool is64BitWindows() { return platform::is64BitHost(); }

void windowsVersionName(std::string& name) { name = platform::hostSystemName(); }

}  // namespace keldan::WindowsSysVersion
