// Starting programs on Windows: CreateProcessW with the command line exactly as the caller built
// it (never re-quoted), in a new console with the caller's show value; "cmd /c ..." runs the
// system's own command interpreter, found by the system's program search.
//
// A tool runs in a job object of its own that kills its processes when closed: a stop request
// (stop_request.cpp) ends the job, so the tool goes with everything it started, and so does a tool
// whose waiting program ends. The sibling program of a hand-off and the detached starts stay
// outside (CREATE_BREAKAWAY_FROM_JOB where the system allows, for this program may itself run in
// a job). The tool's output goes where RunOptions says: a file, or this program's own standard
// output and error when they are a file or a pipe (a headless run's log), never lost in the new
// console. A start that fails because the program file is held for a moment (a freshly written
// tool under an antivirus scan) is tried again for a few seconds; what still fails goes to the
// failure log with the command line and the system's reason.
#include "platform/process.h"

#include <windows.h>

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
// console it is given).
struct ChildStdio {
  Handle input, output;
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

bool prepareStdio(const std::string& outputFile, ChildStdio& stdio) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!outputFile.empty()) {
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
  const auto create = [&](DWORD extra) {
    std::wstring buffer = line;  // CreateProcessW may write into it
    return ::CreateProcessW(nullptr, &buffer[0], nullptr, nullptr, inherit, flags | extra, nullptr,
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
  if (!prepareStdio(options.outputFile, stdio)) return -1;
  const bool tool = options.role == ChildRole::Tool;
  PROCESS_INFORMATION info = {};
  if (!createProcess(commandLine, show, kConsoleFlags | (tool ? CREATE_SUSPENDED : 0), stdio, info))
    return -1;
  Handle process(info.hProcess), thread(info.hThread);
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
  DWORD code = static_cast<DWORD>(-1);
  if (::WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 ||
      !::GetExitCodeProcess(process.get(), &code))
    code = static_cast<DWORD>(-1);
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
