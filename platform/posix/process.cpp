// Starting programs on POSIX: wait for the exit code, or start detached so the child outlives
// us. "cmd /c" runs the layer's own interpreter in a forked child. Command-line splitting and the
// program search are in command_line.cpp and program_lookup.cpp.
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>

#include "platform/paths.h"
#include "platform/posix/child_registry.h"
#include "platform/posix/process_parts.h"
#include "platform/stop_request.h"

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

void sleepMs(long ms) {
  struct timespec pause {
    ms / 1000, (ms % 1000) * 1000000L
  };
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// A child that has not ended this long after a stop request (which sent it SIGTERM) is killed.
constexpr long kStopGraceMs = 5000;

// Waits for a child that was not registered for stop requests (the detached start's middle
// process, which ends at once).
int waitForExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return exitCodeOf(status);
}

// Waits for a tool the caller runs: registered, so that a stop request sends it SIGTERM; polled,
// so that a tool which ignores SIGTERM is killed after the grace period.
int waitForTool(pid_t pid) {
  const bool registered = childStarted(pid);
  if (stopRequested()) ::kill(pid, SIGTERM);  // the request came while it was starting
  int status = 0;
  long pauseMs = 1, stoppingMs = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) {
      status = -1;
      break;
    }
    if (stopRequested()) {
      if (stoppingMs >= kStopGraceMs) ::kill(pid, SIGKILL);
      stoppingMs += pauseMs;
    }
    sleepMs(pauseMs);
    pauseMs = std::min(pauseMs * 2, 50L);
  }
  if (registered) childEnded(pid);
  return status == -1 ? -1 : exitCodeOf(status);
}

// The host path of an output file given in either form ("" stays "").
std::string hostOutputFile(const std::string& file) { return file.empty() ? "" : hostPath(file); }

// In a forked child: standard output and standard error to the end of `file` ("" leaves them).
void redirectOutput(const std::string& file) {
  if (file.empty()) return;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  ::dup2(fd, STDOUT_FILENO);
  ::dup2(fd, STDERR_FILENO);
  if (fd > STDERR_FILENO) ::close(fd);
}

// In a forked child that runs our own code: the stop handlers are the parent's business.
void defaultStopSignals() {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) ::signal(signalNumber, SIG_DFL);
}

// In the detached grandchild: become the started program, or report why not through `report`.
[[noreturn]] void becomeLaunch(Launch& launch, int report, const std::string& outputFile) {
  int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null >= 0) ::dup2(null, STDIN_FILENO);
  redirectOutput(outputFile);
  if (launch.isCmd) {
    defaultStopSignals();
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

// posix_spawn with standard output and standard error to the end of `file` ("" leaves them).
bool spawnProgram(pid_t& pid, Launch& launch, const std::string& file) {
  std::vector<char*> argv = argvOf(launch.args);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (!file.empty()) {
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, file.c_str(),
                                       O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  const int rc =
      ::posix_spawn(&pid, launch.program.c_str(), &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  return rc == 0;
}

}  // namespace

std::vector<std::string> programArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

int runAndWait(const std::string& commandLine, int /*show*/, const RunOptions& options) {
  if (stopRequested()) return -1;  // the run is ending: no new tool
  Launch launch;
  if (!prepareLaunch(commandLine, launch)) return -1;
  const std::string output = hostOutputFile(options.outputFile);
  pid_t pid;
  if (launch.isCmd) {
    pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
      defaultStopSignals();
      redirectOutput(output);
      ::_exit(runCmdText(launch.cmdText, launch.runSwitch));
    }
  } else if (!spawnProgram(pid, launch, output)) {
    return -1;
  }
  return waitForTool(pid);
}

// Two forks, as a daemon starts, so that the tool outlives keldan the way a process started
// without waiting does on Windows:
// - the middle child starts a new session (setsid), so a Ctrl+C or hang-up on keldan's terminal
//   never reaches the tool, and then exits at once: we reap it here, and the tool, its orphaned
//   child, is adopted by init (or the nearest subreaper), so keldan never has to wait for it and
//   no zombie is left when keldan does not;
// - the tool is not the leader of its session, so it can never take a controlling terminal.
// The close-on-exec pipe tells whether the tool started: an exec, or the start of our own cmd
// interpreter, closes it unseen (the read gets 0 bytes); a failed fork or exec writes its errno.
bool startDetached(const std::string& commandLine, int /*show*/, const std::string& outputFile) {
  Launch launch;
  if (!prepareLaunch(commandLine, launch)) return false;
  const std::string output = hostOutputFile(outputFile);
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
    if (child == 0) becomeLaunch(launch, report[1], output);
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
