// defaultLogFile: the XDG state folder on POSIX, the local application data folder on Windows.
#include "frontend/log_file.h"

namespace keldan {

namespace {

std::string value(const EnvLookup& lookup, const char* name) {
  const char* v = lookup(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

std::string defaultLogFile(const EnvLookup& lookup) {
#ifdef _WIN32
  const std::string local = value(lookup, "LOCALAPPDATA");
  return local.empty() ? std::string() : local + "\\keldan\\keldan.log";
#else
  std::string state = value(lookup, "XDG_STATE_HOME");
  if (state.empty() || state[0] != '/') {
    const std::string home = value(lookup, "HOME");
    if (home.empty()) return std::string();
    state = home + "/.local/state";
  }
  return state + "/keldan/keldan.log";
#endif
}

}  // namespace keldan
