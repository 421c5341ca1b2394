// imagex for Linux: captures a folder into a WIM with wimlib, as the Windows imaging tool's
// "/capture" does. Exit 0 on success; otherwise one line on standard error and exit 1
// (2 for a command line it does not understand).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/imagex/capture_args.h"
#include "tools/imagex/wim_capture.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  keldan::tools::CaptureArgs parsed = keldan::tools::parseCaptureArgs(args);
  if (!parsed.ok) {
    std::fprintf(stderr, "imagex: %s\n", parsed.error.c_str());
    return 2;
  }
  std::string error;
  if (!keldan::tools::captureToWim(parsed.request, error)) {
    std::fprintf(stderr, "imagex: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
