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

// What a waited-for program is to the run.
enum class ChildRole {
  // A tool of the build (imagex, oscdimg, cacls, "cmd /c ..."): on Windows it runs in a job
  // object that kills its processes when closed, so that a stop request, and the end of this
  // program, end the tool with everything it started.
  Tool,
  // The sibling setup program of a hand-off, which goes on with the workspace by itself: outside
  // that job; a stop request ends the program alone, as it ends a tool on POSIX.
  Sibling,
};

// What a waited-for program gets besides its command line, and what its caller hears meanwhile.
struct RunOptions {
  ChildRole role = ChildRole::Tool;
  // Entries added to the program's environment (replacing one of the same name): name, value.
  std::vector<std::pair<std::string, std::string>> environment;
  // The program's standard output and standard error, as they come, in pieces of any size (a
  // line may be split); called on the waiting thread. What a process the program leaves running
  // writes after it ended is not kept.
  std::function<void(const std::string& bytes)> output;
  // Without `output`: the program's standard output and standard error are appended to this file.
  // Both empty: the program's own standard output and standard error (on Windows handed on when
  // they are a file or a pipe, such as a headless run's log file; otherwise the program writes
  // into a console of its own, and on Windows standard input is the null device whenever the
  // output is handed on).
  std::string outputFile;
  // Called on the waiting thread about every kChildTickMs while the program runs.
  std::function<void()> tick;
};
constexpr unsigned kChildTickMs = 100;

// Runs the command line and waits without a time limit: the exit code, or -1 when the process
// cannot be started (the failure log, failure_log.h, says why). A command line of any length runs
// whole. Once a stop request came (stop_request.h) nothing new is started (-1), and the running
// program is asked to end (SIGTERM on POSIX; on Windows the tool's job, or the sibling program,
// ended) and killed if it has not ended 5 seconds later. On Windows a program whose start fails
// because its file is held for a moment (a freshly written tool that an antivirus scan holds) is
// started again for a few seconds.
int runAndWait(const std::string& commandLine, int show, const RunOptions& options = {});

// Starts the command line without waiting; the child is detached (outside every job of this
// program where the system allows) and outlives this program. False when it cannot be started.
// Its output: appended to `outputFile` when one is named; otherwise on POSIX each line it writes
// goes to this process's standard error as it was when it started (the run's log), after the
// local time and "| " (clock.h localTimeStamp), also after this program has ended; on Windows it
// is handed this program's standard output and error when they are a file or a pipe.
bool startDetached(const std::string& commandLine, int show, const std::string& outputFile = {});

// The program's own arguments as UTF-8, argv[0] left out: on POSIX argv as given; on Windows the
// wide command line of the process split by the rules below, so that names in any language
// arrive whole (the narrow argv holds only what the ANSI code page can say).
std::vector<std::string> programArguments(int argc, char** argv);

// The argument vector of a command line by the Microsoft C runtime rules (argv[0] included).
std::vector<std::string> splitCommandLine(const std::string& commandLine);

}  // namespace keldan::platform
