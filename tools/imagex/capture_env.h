// What a caller tells our imagex through the environment, beside its command line (which stays
// the Windows tool's): KELDAN_FULL_CAPTURE (any value but "" and "0": capture the whole tree, take
// nothing from an earlier image), KELDAN_EARLIER_WIM (the earlier WIM, Windows form, when the
// caller has moved it away from the target before the capture; without it the target itself is
// the earlier WIM) and KELDAN_REPORT (the file that takes the report lines, capture_report.h).
#pragma once
#include <functional>
#include <string>

namespace keldan::tools {

struct CaptureEnvironment {
  bool fullCapture = false;
  std::string earlierWim;  // "" when not given
  std::string reportFile;  // "" when not given
};

// `lookup` returns a variable's value or nullptr (getenv).
CaptureEnvironment captureEnvironment(const std::function<const char*(const char*)>& lookup);

}  // namespace keldan::tools
