// Wires the Qt main window to the form: Button1 runs Button1Click, the exit item runs
// RadioButton4Click and a close request runs FormClose, each through the front end's handler
// guard. runWindowFrontEnd is the whole program with a window.
#pragma once
#include "frontend/options.h"
#include "pipeline/build_steps.h"

namespace keldan {

class MainForm;
class MainWindow;
class QtFrontEnd;

void connectWindow(QtFrontEnd& frontEnd, MainForm& form, MainWindow& window,
                   const BuildSteps& steps);

// The program with a window: the single-instance rule, the window, FormCreate, the event loop.
// 0, as window front ends end, unless a signal ended the run (its code, platform/stop_request.h).
int runWindowFrontEnd(const Options& options, int argc, char** argv);

}  // namespace keldan
