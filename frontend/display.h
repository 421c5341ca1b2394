// Whether a window can be shown: a display is named by DISPLAY or WAYLAND_DISPLAY, or a Qt
// platform plug-in is chosen by QT_QPA_PLATFORM (offscreen, for instance). No Qt here.
#pragma once
#include <functional>

namespace keldan {

using EnvLookup = std::function<const char*(const char* name)>;

// lookup returns the variable's value or nullptr; an empty value counts as unset.
bool displayAvailable(const EnvLookup& lookup);
bool displayAvailable();  // from the process environment (POSIX; the Win32 front end has its own)

}  // namespace keldan
