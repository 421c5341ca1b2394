// imagex.exe's work on WIMGAPI (see wimgapi_imagex.h).
#include "tools/imagex/wimgapi_imagex.h"

#include <windows.h>

#include <cstdio>
#include <map>

#include "tools/common/tool_report.h"
#include "platform/win32/utf16.h"
#include "tools/imagex/capture_args.h"
#include "tools/imagex/capture_env.h"
#include "tools/imagex/capture_report.h"
#include "tools/imagex/wimgapi_capture.h"

namespace keldan::tools {
namespace {

// The process's environment as capture_env.h reads it: wide values as UTF-8.
CaptureEnvironment processEnvironment() {
  // The map owns the UTF-8 strings whose pointers the lookup hands out. Adding a name to a
  // std::map does not move the values already there, so earlier pointers stay good during the
  // call; they all end when this function returns.
  std::map<std::string, std::string> values;
  return captureEnvironment([&values](const char* name) -> const char* {
    const std::wstring wideName = platform::toWide(name);
    // With no buffer the call gives the size including the final null, or 0 for an unset variable.
    // For "abc" needed is 4 and the second call returns 3, the length kept by resize.
    const DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (needed == 0) return nullptr;
    std::wstring value(needed, L'\0');
    const DWORD n = GetEnvironmentVariableW(wideName.c_str(), &value[0], needed);
    // n is 0 for a variable that is set but empty, which therefore counts as unset. n reaches
    // needed when the value grew between the two calls, and the buffer then does not hold it.
    if (n == 0 || n >= needed) return nullptr;
    value.resize(n);
    return (values[name] = platform::fromWide(value)).c_str();
  });
}

}  // namespace

int runWimgapiImagex(const std::vector<std::string>& args, const std::wstring& dllPath,
                     const std::wstring& temporaryFolder) {
  const CaptureArgs parsed = parseCaptureArgs(args);
  if (!parsed.ok) {
    std::fprintf(stderr, "imagex: %s\n", parsed.error.c_str());
    return 2;
  }
  // This shows only that something exists at the path. A file that is there but cannot be loaded
  // passes here and does not end in exit code 3.
  if (dllPath.empty() || GetFileAttributesW(dllPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::fprintf(stderr,
                 "imagex: %s is missing: this Windows has no imaging API (WIMGAPI). Windows 8 "
                 "and later have it; on earlier Windows install the Windows ADK (Deployment "
                 "Tools)\n",
                 dllPath.empty() ? "wimgapi.dll" : platform::fromWide(dllPath).c_str());
    return 3;
  }
  WimgapiRun run;
  run.dllPath = dllPath;
  run.temporaryFolder = temporaryFolder;
  run.environment = processEnvironment();
  ToolReport report(run.environment.reportFile);
  // run keeps a plain pointer, so report has to outlive the capture call below.
  run.report = &report;
  CaptureResult result;
  std::string error;
  if (!captureWithWimgapi(parsed.request, run, result, error)) {
    std::fprintf(stderr, "imagex: %s\n", error.c_str());
    return 1;
  }
  std::fputs(captureSummaryLine(result).c_str(), stdout);
  // By now the capture has succeeded, so a report line that cannot be written is told on standard
  // error but leaves the exit code at 0.
  if (!run.environment.reportFile.empty() && !report.writeLine(captureReportLine(result)))
    std::fprintf(stderr, "imagex: cannot write the report file %s\n",
                 run.environment.reportFile.c_str());
  return 0;
}

}  // namespace keldan::tools
