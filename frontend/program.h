// The program's dispatch from its command line to a front end: usage errors, the workspace the run
// works on (workspace_choice.h), the run's log (run_log.h), then the check, the headless front end,
// or the window front end this build has (Qt on Linux, Win32 on Windows), chosen when the command
// line asks for neither --check nor --headless and a display is available.
//
// The front ends get the options with `workspace` settled: the workspace root (Windows form,
// trailing backslash), the current folder already there when -C named it; "" for a window that is
// to offer a folder chooser because no folder is a workspace.
#pragma once
#include <string>
#include <vector>

#include "frontend/options.h"

namespace keldan {

struct WindowFrontEnd {
  bool (*available)();  // a display to show the window on
  int (*run)(const Options& options, int argc, char** argv);
};

// argc/argv: the process's arguments (argv[0] the program), UTF-8. window: nullptr when this
// build has no window front end. The process exit code.
int runProgram(int argc, char** argv, const WindowFrontEnd* window);

}  // namespace keldan
