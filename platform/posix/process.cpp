// Starting programs on POSIX: wait for the exit code, or start detached so the child outlives
// us. "cmd /c" runs the layer's own interpreter in a forked child. Command-line splitting and the
// program search are in command_line.cpp and program_lookup.cpp.
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/process_parts.h"

extern char** environ;

namespace keldan::platform {

namespace {

// What to start: the interpreter's text, or a program file with its arguments.
struct Launch {
  bool isCmd = false;
  bool runSwitch = false;
  std::string cmdText;
  std::string program;
  std::vector<std::string> args;
};

bool prepareLaunch(const std::string& commandLine, Launch& launch) {
  if (cmdCommandText(commandLine, launch.cmdText, launch.runSwitch)) {
    launch.isCmd = true;
    return true;
  }
  launch.args = splitCommandLine(commandLine);
  if (launch.args.empty()) return false;
  launch.program = findProgram(launch.args[0]);
  return !launch.program.empty();
}

std::vector<char*> argvOf(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

int waitForExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// In the detached grandchild: become the started program, or report why not through `report`.
[[noreturn]] void becomeLaunch(Launch& launch, int report) {
  int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null >= 0) ::dup2(null, STDIN_FILENO);
  if (launch.isCmd) {
    ::close(report);  // the interpreter has started
    ::_exit(runCmdText(launch.cmdText, launch.runSwitch));
  }
  std::vector<char*> argv = argvOf(launch.args);
  ::execv(launch.program.c_str(), argv.data());
  int err = errno;
  ssize_t ignored = ::write(report, &err, sizeof err);
  (void)ignored;
  ::_exit(127);
}

}  // namespace

int runAndWait(const std::string& commandLine, int /*show*/) {
  Launch launch;
  if (!prepareLaunch(commandLine, launch)) return -1;
  pid_t pid;
  if (launch.isCmd) {
    pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) ::_exit(runCmdText(launch.cmdText, launch.runSwitch));
  } else {
    std::vector<char*> argv = argvOf(launch.args);
    if (::posix_spawn(&pid, launch.program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
      return -1;
  }
  return waitForExit(pid);
}

bool startDetached(const std::string& commandLine, int /*show*/) {
  Launch launch;
  if (!prepareLaunch(commandLine, launch)) return false;
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  pid_t middle = ::fork();
  if (middle < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (middle == 0) {
    ::close(report[0]);
    ::setsid();
    pid_t child = ::fork();
    if (child == 0) becomeLaunch(launch, report[1]);
    if (child < 0) {
      int err = errno;
      ssize_t ignored = ::write(report[1], &err, sizeof err);
      (void)ignored;
    }
    ::_exit(0);
  }
  ::close(report[1]);
  waitForExit(middle);
  int err = 0;
  ssize_t n;
  while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  return n == 0;
}

}  // namespace keldan::platform
