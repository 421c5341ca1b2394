// imagex.exe's capture on a WIMGAPI the caller names, as a program of its own, for the tests that
// end a capture half way: capture_child DLL TEMPORARY_FOLDER IMAGEX_ARGUMENTS... runs
// captureWithWimgapi as imagex.exe does. Exit 0 on success, 1 on a failed capture, 2 on bad usage.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/win_text.h"
#include "tools/imagex/capture_args.h"
#include "tools/imagex/wimgapi_capture.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  std::vector<std::string> args;
  for (int i = 3; i < argc; ++i) args.push_back(keldan::tools::utf8Text(argv[i]));
  const keldan::tools::CaptureArgs parsed = keldan::tools::parseCaptureArgs(args);
  if (!parsed.ok) return 2;
  std::string error;
  if (keldan::tools::captureWithWimgapi(parsed.request, argv[1], argv[2], error)) return 0;
  std::fprintf(stderr, "capture_child: %s\n", error.c_str());
  return 1;
}
