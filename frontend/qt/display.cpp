// displayAvailable: the environment variables that name a display or a Qt platform.
#include "frontend/qt/display.h"

#include <cstdlib>

namespace keldan {

bool displayAvailable(const EnvLookup& lookup) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = lookup(name);
    if (value && *value) return true;
  }
  return false;
}

bool displayAvailable() {
  return displayAvailable([](const char* name) { return std::getenv(name); });
}

}  // namespace keldan
