// Starting programs on Windows: CreateProcessW with the command line exactly as the caller built
// it (never re-quoted), in a new console with the caller's show value; "cmd /c ..." runs the
// system's own command interpreter, found by the system's program search. A stop request ends
// the waited-for child (stop_request.cpp) and keeps new ones from starting.
#include "platform/process.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "platform/stop_request.h"
#include "platform/win32/child_registry.h"
#include "platform/win32/wide.h"

namespace keldan::platform {

namespace {

// What a started child gets beyond its command line: standard handles and an environment block.
struct ChildSetup {
  HANDLE output = nullptr;   // inheritable write end of the output pipe, or nullptr
  std::wstring environment;  // a Unicode environment block, or empty for this process's
};

// Creates the process; the handle of the process when it started, nullptr otherwise.
HANDLE startProcess(const std::string& commandLine, int show, const ChildSetup& setup = {}) {
  std::wstring line = toWide(commandLine);
  if (line.empty()) return nullptr;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  if (setup.output) {
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = setup.output;
    startup.hStdError = setup.output;
  }
  DWORD flags = CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS;
  void* environment = nullptr;
  std::wstring block = setup.environment;
  if (!block.empty()) {
    flags |= CREATE_UNICODE_ENVIRONMENT;
    environment = block.data();
  }
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, setup.output ? TRUE : FALSE, flags,
                        environment, nullptr, &startup, &info))
    return nullptr;
  ::CloseHandle(info.hThread);
  return info.hProcess;
}

bool sameName(const std::wstring& entry, const std::wstring& name) {
  if (entry.size() <= name.size() || entry[name.size()] != L'=') return false;
  return std::equal(name.begin(), name.end(), entry.begin(),
                    [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); });
}

// This process's environment block with the entries of `extra` added or replaced ("" when there
// are none: the child takes this process's own).
std::wstring environmentBlock(const std::vector<std::pair<std::string, std::string>>& extra) {
  if (extra.empty()) return std::wstring();
  std::vector<std::wstring> names;
  for (const auto& entry : extra) names.push_back(toWide(entry.first));
  std::wstring block;
  wchar_t* own = ::GetEnvironmentStringsW();
  for (const wchar_t* e = own; e && *e; e += wcslen(e) + 1) {
    const std::wstring entry(e);
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::wstring& n) { return sameName(entry, n); }))
      block += entry + L'\0';
  }
  if (own) ::FreeEnvironmentStringsW(own);
  for (const auto& entry : extra) block += toWide(entry.first + "=" + entry.second) + L'\0';
  return block + L'\0';
}

// Hands on what is waiting in the pipe without blocking; false once the pipe has ended.
bool readPipe(HANDLE pipe, const ChildIo& io) {
  for (;;) {
    DWORD waiting = 0;
    if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr)) return false;
    if (waiting == 0) return true;
    char buffer[8192];
    DWORD got = 0;
    if (!::ReadFile(pipe, buffer, std::min<DWORD>(waiting, sizeof buffer), &got, nullptr) ||
        got == 0)
      return false;
    if (io.output) io.output(std::string(buffer, got));
  }
}

// After the program ended, what it wrote is still read until the pipe's end, for at most this
// long (a process it left running may hold the pipe open).
constexpr DWORD kDrainMs = 200;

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

int runAndWait(const std::string& commandLine, int show, const ChildIo& io) {
  if (stopRequested()) return -1;  // the run is ending: no new tool
  ChildSetup setup;
  setup.environment = environmentBlock(io.environment);
  HANDLE readEnd = nullptr;
  if (io.output) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!::CreatePipe(&readEnd, &setup.output, &inherit, 65536)) return -1;
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  }
  HANDLE process = startProcess(commandLine, show, setup);
  if (setup.output) ::CloseHandle(setup.output);
  if (process == nullptr) {
    if (readEnd) ::CloseHandle(readEnd);
    return -1;
  }
  const bool registered = childStarted(process);
  if (stopRequested()) ::TerminateProcess(process, 1);  // the request came while it was starting
  bool pipeOpen = readEnd != nullptr;
  DWORD waited = WAIT_TIMEOUT;
  while ((waited = ::WaitForSingleObject(process, kChildTickMs)) == WAIT_TIMEOUT) {
    if (pipeOpen) pipeOpen = readPipe(readEnd, io);
    if (io.tick) io.tick();
  }
  DWORD code = static_cast<DWORD>(-1);
  if (waited != WAIT_OBJECT_0 || !::GetExitCodeProcess(process, &code))
    code = static_cast<DWORD>(-1);
  if (registered) childEnded(process);
  ::CloseHandle(process);
  for (DWORD drained = 0; pipeOpen && drained < kDrainMs; drained += 10) {
    pipeOpen = readPipe(readEnd, io);
    if (pipeOpen) ::Sleep(10);
  }
  if (readEnd) ::CloseHandle(readEnd);
  return static_cast<int>(code);
}

bool startDetached(const std::string& commandLine, int show) {
  HANDLE process = startProcess(commandLine, show);
  if (process == nullptr) return false;
  ::CloseHandle(process);  // a Windows child outlives its parent by itself
  return true;
}

}  // namespace keldan::platform
