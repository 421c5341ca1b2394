// imagex.exe on a WIMGAPI the caller names, as a program of its own, for the tests that end a
// capture half way and read its report file: capture_child DLL TEMPORARY_FOLDER
// IMAGEX_ARGUMENTS... does what imagex.exe does (runWimgapiImagex) with that library and
// temporary folder. Exit codes as imagex.exe's; 2 also on bad usage.
#include <string>
#include <vector>

#include "platform/win32/utf16.h"
#include "tools/imagex/wimgapi_imagex.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  std::vector<std::string> args;
  for (int i = 3; i < argc; ++i) args.push_back(keldan::platform::fromWide(argv[i]));
  return keldan::tools::runWimgapiImagex(args, argv[1], argv[2]);
}
