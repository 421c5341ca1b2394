// Wires the Win32 main window to the form: Button1 runs Button1Click, the exit item runs
// RadioButton4Click and a close request runs FormClose, each through the front end's handler
// guard. runWindowFrontEnd is the whole program with a window.
#pragma once
#include "frontend/options.h"
#include "pipeline/build_steps.h"

namespace keldan {

class MainForm;
class MainWindow;
class Win32FrontEnd;

void connectWindow(Win32FrontEnd& frontEnd, MainForm& form, MainWindow& window,
                   const BuildSteps& steps);

// Windows always has a desktop to show the window on.
bool displayAvailable();

// The program with a window: the single-instance rule, COM and the common controls, the window,
// FormCreate, the message loop. 0, as window front ends end; 2 with the usage when no window
// can be created (nothing built).
int runWindowFrontEnd(const Options& options, int argc, char** argv);

}  // namespace keldan
