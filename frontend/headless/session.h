// One run of the program on a created main window, start to end, on the calling thread: the
// start-up checks, then the exit item or the confirm of the chosen (or preselected) item.
// Used by the headless front end; a window front end drives the same form from its own events.
#pragma once
#include <string>

#include "app/main_form.h"
#include "pipeline/build_steps.h"

namespace keldan {

// target: "" or a target word (options.h). The exit code: 0 when the build ended normally or the
// exit item was chosen; 1 when the run closed through an abort path or an error; 2 when the
// target's item was left disabled by start-up (the run then closes through the restore).
int runSession(MainForm& form, const std::string& target, const BuildSteps& steps);

}  // namespace keldan
