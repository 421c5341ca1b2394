// The program's dispatch from its command line to a front end: usage errors, the headless front
// end, or the window front end this build has (Qt on Linux, Win32 on Windows), chosen when the
// command line does not ask for --headless and a display is available.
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
