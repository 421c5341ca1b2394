// Starting other programs from a Windows-style command line.
//
// A command line is split by the Microsoft C runtime rules. The program is a Windows-form path,
// or a bare name looked up in the program's own folder, the current folder, then PATH, ignoring
// ASCII case. "cmd /c ..." is interpreted here (in a child process): `RD /S /Q "dir"` (the name
// may end in "\") and `program args >"file"` (standard output to a file); anything else exits 1
// with a message on standard error.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace keldan::platform {

// Show-window values the callers pass (kept for the Windows build; ignored on POSIX).
constexpr int kShowHidden = 0;
constexpr int kShowNormal = 1;

// Runs the command line and waits without a time limit: the exit code, or -1 when the process
// cannot be started. A command line of any length runs whole. Once a stop request came
// (stop_request.h) nothing new is started (-1), and the running tool is asked to end (SIGTERM on
// POSIX) and killed if it has not ended 5 seconds later. The program writes to this process's own
// standard output and standard error.
int runAndWait(const std::string& commandLine, int show);

// What a waited-for program gets besides its command line, and what its caller hears meanwhile.
struct ChildIo {
  // Entries added to the program's environment (replacing one of the same name): name, value.
  std::vector<std::pair<std::string, std::string>> environment;
  // The program's standard output and standard error, as they come, in pieces of any size (a
  // line may be split); called on the waiting thread. Empty: the program writes to this
  // process's own. What a process the program leaves running writes after it ended is not kept.
  std::function<void(const std::string& bytes)> output;
  // Called on the waiting thread about every kChildTickMs while the program runs.
  std::function<void()> tick;
};
constexpr unsigned kChildTickMs = 100;

// runAndWait with the environment entries, the output and the ticks of `io`.
int runAndWait(const std::string& commandLine, int show, const ChildIo& io);

// Starts the command line without waiting; the child is detached and outlives this program.
// False when it cannot be started. On POSIX each line it writes goes to this process's standard
// error as it was when it started (the run's log), after the local time and "| "
// (clock.h localTimeStamp), also after this program has ended.
bool startDetached(const std::string& commandLine, int show);

// The program's own arguments as UTF-8, argv[0] left out: on POSIX argv as given; on Windows the
// wide command line of the process split by the rules below, so that names in any language
// arrive whole (the narrow argv holds only what the ANSI code page can say).
std::vector<std::string> programArguments(int argc, char** argv);

// The argument vector of a command line by the Microsoft C runtime rules (argv[0] included).
std::vector<std::string> splitCommandLine(const std::string& commandLine);

}  // namespace keldan::platform
