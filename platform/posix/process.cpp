// Starting programs on POSIX: wait for the exit code, or start detached so the child outlives
// us. "cmd /c" runs the layer's own interpreter in a forked child. Command-line splitting and the
// program search are in command_line.cpp and program_lookup.cpp.
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "platform/clock.h"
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

// Reads what is waiting in the pipe (non-blocking) and hands it on; false at its end.
bool readPipe(int fd, const RunOptions& io) {
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      if (io.output) io.output(std::string(buffer, static_cast<size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// After the program ended, what it wrote is still read until the pipe's end, for at most this
// long (a process it left running may hold the pipe open).
constexpr long kDrainMs = 200;

// Waits for a tool the caller runs: registered, so that a stop request sends it SIGTERM; polled,
// so that a tool which ignores SIGTERM is killed after the grace period. With a pipe (outputFd
// >= 0) its output is read meanwhile; io.tick runs about every kChildTickMs.
int waitForTool(pid_t pid, int outputFd, const RunOptions& io) {
  const bool registered = childStarted(pid);
  if (stopRequested()) ::kill(pid, SIGTERM);  // the request came while it was starting
  int status = 0;
  long pauseMs = 1, stoppingMs = 0, sinceTickMs = 0;
  bool pipeOpen = outputFd >= 0;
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
    if (pipeOpen) {
      struct pollfd ready {
        outputFd, POLLIN, 0
      };
      if (::poll(&ready, 1, static_cast<int>(pauseMs)) > 0) pipeOpen = readPipe(outputFd, io);
    } else {
      sleepMs(pauseMs);
    }
    sinceTickMs += pauseMs;
    if (io.tick && sinceTickMs >= static_cast<long>(kChildTickMs)) {
      sinceTickMs = 0;
      io.tick();
    }
    pauseMs = std::min(pauseMs * 2, 50L);
  }
  if (registered) childEnded(pid);
  for (long drainedMs = 0; pipeOpen && drainedMs < kDrainMs; drainedMs += 10) {
    struct pollfd ready {
      outputFd, POLLIN, 0
    };
    if (::poll(&ready, 1, 10) > 0) pipeOpen = readPipe(outputFd, io);
  }
  return status == -1 ? -1 : exitCodeOf(status);
}

// This process's environment with the entries of `extra` added or replaced.
std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> entries;
  for (char** e = environ; e && *e; ++e) {
    const char* equals = std::strchr(*e, '=');
    const size_t nameLength = equals ? static_cast<size_t>(equals - *e) : std::strlen(*e);
    const bool replaced = std::any_of(extra.begin(), extra.end(), [&](const auto& entry) {
      return entry.first.size() == nameLength &&
             entry.first.compare(0, nameLength, *e, nameLength) == 0;
    });
    if (!replaced) entries.emplace_back(*e);
  }
  for (const auto& entry : extra) entries.push_back(entry.first + "=" + entry.second);
  return entries;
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
[[noreturn]] void becomeLaunch(Launch& launch, int report) {
  int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null >= 0) ::dup2(null, STDIN_FILENO);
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

// In the detached start's relay process: each line read from `fd` goes to standard error (the
// run's log) after the local time and "| ", as long as the program writes; then the process ends.
[[noreturn]] void relayStampedLines(int fd) {
  defaultStopSignals();
  std::string pending;
  char buffer[4096];
  const auto emit = [&pending] {
    const std::string line = localTimeStamp() + " | " + pending + "\n";
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
    pending.clear();
  };
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == '\n' || buffer[i] == '\r') {
        if (!pending.empty()) emit();
      } else {
        pending += buffer[i];
      }
    }
  }
  if (!pending.empty()) emit();
  ::_exit(0);
}

}  // namespace

std::vector<std::string> programArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

int runAndWait(const std::string& commandLine, int /*show*/, const RunOptions& io) {
  if (stopRequested()) return -1;  // the run is ending: no new tool
  Launch launch;
  if (!prepareLaunch(commandLine, launch)) return -1;
  int output[2] = {-1, -1};
  if (io.output && ::pipe2(output, O_CLOEXEC) != 0) return -1;
  const std::string outputFile = io.output ? "" : hostOutputFile(io.outputFile);
  std::vector<std::string> environment = environmentWith(io.environment);
  std::vector<char*> envp = argvOf(environment);
  pid_t pid = -1;
  if (launch.isCmd) {
    pid = ::fork();
    if (pid == 0) {
      defaultStopSignals();
      if (output[1] >= 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(output[1], STDERR_FILENO);
      }
      redirectOutput(outputFile);
      for (const auto& entry : io.environment)
        ::setenv(entry.first.c_str(), entry.second.c_str(), 1);
      ::_exit(runCmdText(launch.cmdText, launch.runSwitch));
    }
  } else {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (output[1] >= 0) {
      ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
      ::posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    } else if (!outputFile.empty()) {
      ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
      ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    std::vector<char*> argv = argvOf(launch.args);
    if (::posix_spawn(&pid, launch.program.c_str(), &actions, nullptr, argv.data(), envp.data()) !=
        0)
      pid = -1;
    ::posix_spawn_file_actions_destroy(&actions);
  }
  if (output[1] >= 0) ::close(output[1]);
  if (output[0] >= 0) ::fcntl(output[0], F_SETFL, ::fcntl(output[0], F_GETFL) | O_NONBLOCK);
  const int code = pid < 0 ? -1 : waitForTool(pid, output[0], io);
  if (output[0] >= 0) ::close(output[0]);
  return code;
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
  const std::string file = hostOutputFile(outputFile);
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
    // The program's output goes to the named file, or through a relay that stamps each line with
    // its time.
    int output[2] = {-1, -1};
    const bool relayed = file.empty() && ::pipe(output) == 0;
    pid_t child = ::fork();
    if (child == 0) {
      if (relayed) {
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(output[1], STDERR_FILENO);
        ::close(output[0]);
        ::close(output[1]);
      }
      redirectOutput(file);
      becomeLaunch(launch, report[1]);
    }
    if (child < 0) {
      int err = errno;
      ssize_t ignored = ::write(report[1], &err, sizeof err);
      (void)ignored;
    }
    if (relayed && child > 0 && ::fork() == 0) {
      ::close(report[1]);
      ::close(output[1]);
      relayStampedLines(output[0]);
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
