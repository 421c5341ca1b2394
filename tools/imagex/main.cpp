// imagex for Linux: captures a folder into a WIM with wimlib, as the Windows imaging tool's
// "/capture" does, built on the earlier image where one serves (wim_capture.h); the environment
// may ask for a full capture and names the report file (capture_env.h), which gets the progress
// of the write and what the capture did. Prints what it did on one line. Exit 0 on success; otherwise one line on standard error and exit 1 (2 for a command line
// it does not understand).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "tools/imagex/capture_args.h"
#include "tools/imagex/capture_env.h"
#include "tools/imagex/wim_capture.h"

int main(int argc, char** argv) {
  using namespace keldan::tools;
  std::vector<std::string> args(argv + 1, argv + argc);
  CaptureArgs parsed = parseCaptureArgs(args);
  if (!parsed.ok) {
    std::fprintf(stderr, "imagex: %s\n", parsed.error.c_str());
    return 2;
  }
  const CaptureEnvironment environment = captureEnvironment(std::getenv);
  CaptureResult result;
  std::string error;
  if (!captureToWim(parsed.request, environment, result, error)) {
    std::fprintf(stderr, "imagex: %s\n", error.c_str());
    return 1;
  }
  std::fputs(captureSummaryLine(result).c_str(), stdout);
  const std::string report =
      environment.reportFile.empty() ? "" : keldan::platform::hostPath(environment.reportFile);
  if (!appendReportLine(report, captureReportLine(result)))
    std::fprintf(stderr, "imagex: cannot write the report file %s\n",
                 environment.reportFile.c_str());
  return 0;
}
