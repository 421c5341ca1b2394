// The environment of a capture (see capture_env.h).
#include "tools/imagex/capture_env.h"

namespace keldan::tools {

// Reads the capture's variables through the given lookup, turning a null result into "", so that
// an unset variable and an empty one mean the same.
CaptureEnvironment captureEnvironment(const std::function<const char*(const char*)>& lookup) {
  const auto text = [&](const char* name) {
    const char* value = lookup(name);
    return std::string(value ? value : "");
  };
  CaptureEnvironment environment;
  const std::string full = text("KELDAN_FULL_CAPTURE");
  // "1", "no" and "00" all ask for a full capture.
  environment.fullCapture = !full.empty() && full != "0";
  environment.earlierWim = text("KELDAN_EARLIER_WIM");
  environment.reportFile = text("KELDAN_REPORT");
  return environment;
}

}  // namespace keldan::tools
