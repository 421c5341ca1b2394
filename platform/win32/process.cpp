// Starting programs on Windows: CreateProcessW with the command line exactly as the caller built
// it (never re-quoted), in a new console with the caller's show value; "cmd /c ..." runs the
// system's own command interpreter, found by the system's program search. A stop request ends
// the waited-for child (stop_request.cpp) and keeps new ones from starting.
#include "platform/process.h"

#include <windows.h>

#include "platform/stop_request.h"
#include "platform/win32/child_registry.h"
#include "platform/win32/wide.h"

namespace keldan::platform {

namespace {

// Creates the process; the handle of the process when it started, nullptr otherwise.
HANDLE startProcess(const std::string& commandLine, int show) {
  std::wstring line = toWide(commandLine);
  if (line.empty()) return nullptr;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                        &info))
    return nullptr;
  ::CloseHandle(info.hThread);
  return info.hProcess;
}

}  // namespace

std::vector<std::string> programArguments(int, char**) {
  std::vector<std::string> args = splitCommandLine(fromWide(::GetCommandLineW()));
  if (!args.empty()) args.erase(args.begin());
  return args;
}

int runAndWait(const std::string& commandLine, int show) {
  if (stopRequested()) return -1;  // the run is ending: no new tool
  HANDLE process = startProcess(commandLine, show);
  if (process == nullptr) return -1;
  const bool registered = childStarted(process);
  if (stopRequested()) ::TerminateProcess(process, 1);  // the request came while it was starting
  DWORD code = static_cast<DWORD>(-1);
  if (::WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0 ||
      !::GetExitCodeProcess(process, &code))
    code = static_cast<DWORD>(-1);
  if (registered) childEnded(process);
  ::CloseHandle(process);
  return static_cast<int>(code);
}

bool startDetached(const std::string& commandLine, int show) {
  HANDLE process = startProcess(commandLine, show);
  if (process == nullptr) return false;
  ::CloseHandle(process);  // a Windows child outlives its parent by itself
  return true;
}

}  // namespace keldan::platform
