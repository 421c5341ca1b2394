// The process environment on Windows (see environment.h): the wide calls, which CreateProcess
// hands on when it is given no environment of its own.
#include "platform/environment.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace keldan::platform {

bool setEnvironmentEntry(const std::string& name, const std::string& value) {
  return SetEnvironmentVariableW(toWide(name).c_str(),
                                 value.empty() ? nullptr : toWide(value).c_str()) != 0;
}

}  // namespace keldan::platform
