// imagex.exe for Windows: captures a folder into a WIM with the system's imaging API
// (wimgapi.dll of the system folder), as the Windows imaging tool's "/capture" does, or keeps the
// earlier image when the tree is unchanged (wimgapi_imagex.h); WIMGAPI's temporary files go to
// the program's own folder (keldan's scratch folder). Exit 0 on success; otherwise one line on
// standard error and exit 1 (2 for a command line it does not understand, 3 when this Windows has
// no WIMGAPI).
#include <string>
#include <vector>

#include "platform/win32/utf16.h"
#include "tools/imagex/wimgapi_capture.h"
#include "tools/imagex/wimgapi_imagex.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(keldan::platform::fromWide(argv[i]));
  return keldan::tools::runWimgapiImagex(args, keldan::tools::systemWimgapiPath(),
                                         keldan::tools::wimgapiTemporaryFolder());
}
