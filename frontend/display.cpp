// displayAvailable: the environment variables that name a display or a Qt platform.
#include "frontend/display.h"

#include <cstdlib>

namespace keldan {

bool displayAvailable(const EnvLookup& lookup) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = lookup(name);
    if (value && *value) return true;
  }
  return false;
}

#ifndef _WIN32  // Windows always has its desktop: the Win32 front end says so itself
bool displayAvailable() {
  return displayAvailable([](const char* name) { return std::getenv(name); });
}
#endif

}  // namespace keldan
