// imagex.exe for Windows: captures a folder into a WIM with the system's imaging API
// (wimgapi.dll of the system folder), as the Windows imaging tool's "/capture" does; WIMGAPI's
// temporary files go to the program's own folder (keldan's scratch folder). Exit 0 on
// success; otherwise one line on standard error and exit 1 (2 for a command line it does not
// understand, 3 when this Windows has no WIMGAPI).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/win_text.h"
#include "tools/imagex/capture_args.h"
#include "tools/imagex/wimgapi_capture.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(keldan::tools::utf8Text(argv[i]));
  const keldan::tools::CaptureArgs parsed = keldan::tools::parseCaptureArgs(args);
  if (!parsed.ok) {
    std::fprintf(stderr, "imagex: %s\n", parsed.error.c_str());
    return 2;
  }
  const std::wstring dll = keldan::tools::systemWimgapiPath();
  if (dll.empty() || GetFileAttributesW(dll.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::fprintf(stderr,
                 "imagex: %s is missing: this Windows has no imaging API (WIMGAPI). Windows 8 "
                 "and later have it; on earlier Windows install the Windows ADK (Deployment "
                 "Tools)\n",
                 dll.empty() ? "wimgapi.dll" : keldan::tools::utf8Text(dll).c_str());
    return 3;
  }
  std::string error;
  if (!keldan::tools::captureWithWimgapi(parsed.request, dll,
                                         keldan::tools::wimgapiTemporaryFolder(), error)) {
    std::fprintf(stderr, "imagex: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
