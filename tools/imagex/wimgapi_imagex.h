// The work of imagex.exe once it has found the system's WIMGAPI: its command line parsed, the
// environment read (capture_env.h), the capture or the earlier image kept (wimgapi_capture.h),
// its progress and what it did added to the report file the environment names, and what it did
// printed on one line. Windows builds only.
#pragma once
#include <string>
#include <vector>

namespace keldan::tools {

// args: the words after the program name, UTF-8; dllPath: the WIMGAPI to load. Exit 0 on
// success; otherwise one line on standard error and 1 (2 for a command line it does not
// understand, 3 when there is no such library).
int runWimgapiImagex(const std::vector<std::string>& args, const std::wstring& dllPath,
                     const std::wstring& temporaryFolder);

}  // namespace keldan::tools
