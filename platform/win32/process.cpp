// Starting programs on Windows: CreateProcessW with the command line exactly as the caller built
// it (never re-quoted), in a new console with the caller's show value; "cmd /c ..." runs the
// system's own command interpreter, found by the system's program search.
//
// A tool runs in a job object of its own that kills its processes when closed: a stop request
// (stop_request.cpp) ends the job, so the tool goes with everything it started, and so does a tool
// whose waiting program ends. The sibling program of a hand-off and the detached starts stay
// outside (CREATE_BREAKAWAY_FROM_JOB where the system allows, for this program may itself run in
// a job). The tool's output goes where RunOptions says: through a pipe to the caller, a file, or
// this program's own standard output and error when they are a file or a pipe (a headless run's
// log), never lost in the new console; extra environment entries go in a block of its own. A start that fails because the program file is held for a moment (a freshly written
// tool under an antivirus scan) is tried again for a few seconds; what still fails goes to the
// failure log with the command line and the system's reason.
#include "platform/process.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "platform/failure_log.h"
#include "platform/stop_request.h"
#include "platform/win32/child_registry.h"
#include "platform/win32/held_files.h"
#include "platform/win32/wide.h"

namespace keldan::platform {

namespace {

// An owned handle, closed when it goes.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  ~Handle() {
    if (h_) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  HANDLE release() {
    HANDLE h = h_;
    h_ = nullptr;
    return h;
  }
  void reset(HANDLE h) {
    if (h_) ::CloseHandle(h_);
    h_ = h == INVALID_HANDLE_VALUE ? nullptr : h;
  }

 private:
  HANDLE h_ = nullptr;
};

// The standard handles a child gets: all three, inheritable, or none (it then writes into the
// console it is given); the read end of its output pipe when the caller hears its output; its
// environment block ("" for this process's own).
struct ChildStdio {
  Handle input, output, pipeRead;
  std::wstring environment;
  bool used() const { return output.get() != nullptr; }
};

bool isFileOrPipe(HANDLE h) {
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
  const DWORD type = ::GetFileType(h);
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

HANDLE inheritableCopy(HANDLE h) {
  HANDLE copy = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), h, ::GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

bool prepareStdio(const std::string& outputFile, ChildStdio& stdio, bool piped = false) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (piped) {
    HANDLE read = nullptr, write = nullptr;
    if (!::CreatePipe(&read, &write, &inherit, 65536)) {
      logFailure("keldan: cannot make a pipe for a tool's output: " +
                 systemMessage(::GetLastError()));
      return false;
    }
    ::SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    stdio.pipeRead.reset(read);
    stdio.output.reset(write);
  } else if (!outputFile.empty()) {
    stdio.output.reset(::CreateFileW(systemPath(widePath(outputFile)).c_str(), FILE_APPEND_DATA,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!stdio.used()) {
      logFailure("keldan: cannot write the tool output to " + outputFile + ": " +
                 systemMessage(::GetLastError()));
      return false;
    }
  } else {
    HANDLE own = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (!isFileOrPipe(own)) own = ::GetStdHandle(STD_ERROR_HANDLE);
    if (!isFileOrPipe(own)) return true;  // a console or nothing: the child's own console
    stdio.output.reset(inheritableCopy(own));
    if (!stdio.used()) return true;
  }
  stdio.input.reset(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherit, OPEN_EXISTING, 0, nullptr));
  return true;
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
bool readPipe(HANDLE pipe, const RunOptions& options) {
  for (;;) {
    DWORD waiting = 0;
    if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr)) return false;
    if (waiting == 0) return true;
    char buffer[8192];
    DWORD got = 0;
    if (!::ReadFile(pipe, buffer, std::min<DWORD>(waiting, sizeof buffer), &got, nullptr) ||
        got == 0)
      return false;
    if (options.output) options.output(std::string(buffer, got));
  }
}

// After the program ended, what it wrote is still read until the pipe's end, for at most this
// long (a process it left running may hold the pipe open).
constexpr DWORD kDrainMs = 200;

// Waits for the started program, reading its pipe and calling the tick meanwhile; its exit code.
DWORD waitForChild(HANDLE process, HANDLE pipe, const RunOptions& options) {
  bool pipeOpen = pipe != nullptr;
  DWORD waited = WAIT_TIMEOUT;
  while ((waited = ::WaitForSingleObject(process, kChildTickMs)) == WAIT_TIMEOUT) {
    if (pipeOpen) pipeOpen = readPipe(pipe, options);
    if (options.tick) options.tick();
  }
  DWORD code = static_cast<DWORD>(-1);
  if (waited != WAIT_OBJECT_0 || !::GetExitCodeProcess(process, &code)) code = static_cast<DWORD>(-1);
  for (DWORD drained = 0; pipeOpen && drained < kDrainMs; drained += 10) {
    pipeOpen = readPipe(pipe, options);
    if (pipeOpen) ::Sleep(10);
  }
  return code;
}

// A job whose processes end when its last handle closes; nullptr when the system has none.
HANDLE newKillJob() {
  HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    ::CloseHandle(job);
    return nullptr;
  }
  return job;
}

// The program file of a command line, for the held-file test of a failed start.
std::wstring programOf(const std::string& commandLine) {
  const std::vector<std::string> args = splitCommandLine(commandLine);
  return args.empty() ? std::wstring() : widePath(args[0]);
}

// Creates the process (outside this program's own job where that job allows), tried again while
// its program file is held; the process and thread handles in `info`.
bool createProcess(const std::string& commandLine, int show, DWORD flags, ChildStdio& stdio,
                   PROCESS_INFORMATION& info) {
  std::wstring line = toWide(commandLine);
  if (line.empty()) return false;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  if (stdio.used()) {
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdInput = stdio.input.get();
    startup.hStdOutput = stdio.output.get();
    startup.hStdError = stdio.output.get();
  }
  const BOOL inherit = stdio.used() ? TRUE : FALSE;
  std::wstring environment = stdio.environment;
  if (!environment.empty()) flags |= CREATE_UNICODE_ENVIRONMENT;
  void* block = environment.empty() ? nullptr : &environment[0];
  const auto create = [&](DWORD extra) {
    std::wstring buffer = line;  // CreateProcessW may write into it
    return ::CreateProcessW(nullptr, &buffer[0], nullptr, nullptr, inherit, flags | extra, block,
                            nullptr, &startup, &info) != 0;
  };
  const bool created = retryWhileHeld(programOf(commandLine), [&] {
    if (create(CREATE_BREAKAWAY_FROM_JOB)) return true;
    // This program's job allows no breakaway: the child stays in it.
    return ::GetLastError() == ERROR_ACCESS_DENIED && create(0);
  });
  if (!created)
    logFailure("keldan: cannot start " + commandLine + ": " + systemMessage(::GetLastError()));
  return created;
}

constexpr DWORD kConsoleFlags = CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS;

}  // namespace

std::vector<std::string> programArguments(int, char**) {
  std::vector<std::string> args = splitCommandLine(fromWide(::GetCommandLineW()));
  if (!args.empty()) args.erase(args.begin());
  return args;
}

int runAndWait(const std::string& commandLine, int show, const RunOptions& options) {
  if (stopRequested()) return -1;  // the run is ending: no new tool
  ChildStdio stdio;
  if (!prepareStdio(options.outputFile, stdio, static_cast<bool>(options.output))) return -1;
  stdio.environment = environmentBlock(options.environment);
  const bool tool = options.role == ChildRole::Tool;
  PROCESS_INFORMATION info = {};
  if (!createProcess(commandLine, show, kConsoleFlags | (tool ? CREATE_SUSPENDED : 0), stdio, info))
    return -1;
  Handle process(info.hProcess), thread(info.hThread);
  stdio.output.reset(nullptr);  // the child holds the write end of its pipe now
  // A tool joins its job before it runs, so that all it starts is in the job too. Where the
  // system cannot put it there (a Windows before 8 while this program runs in a job of its own),
  // a stop request ends the tool alone.
  Handle job(tool ? newKillJob() : nullptr);
  if (job.get() && !::AssignProcessToJobObject(job.get(), process.get())) job.reset(nullptr);
  const bool registered = childStarted(process.get(), job.get());
  if (tool) ::ResumeThread(thread.get());
  if (stopRequested()) {  // the request came while it was starting
    if (job.get()) ::TerminateJobObject(job.get(), 1);
    ::TerminateProcess(process.get(), 1);
  }
  const DWORD code = waitForChild(process.get(), stdio.pipeRead.get(), options);
  if (registered) childEnded(process.get());
  return static_cast<int>(code);  // the job closes here, with whatever the tool left running
}

bool startDetached(const std::string& commandLine, int show, const std::string& outputFile) {
  ChildStdio stdio;
  if (!prepareStdio(outputFile, stdio)) return false;
  PROCESS_INFORMATION info = {};
  if (!createProcess(commandLine, show, kConsoleFlags, stdio, info)) return false;
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);  // a Windows child outlives its parent by itself
  return true;
}

}  // namespace keldan::platform
