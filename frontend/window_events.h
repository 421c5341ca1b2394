// The events of the main window that reach the form, the same for every window front end (Qt,
// Win32): Button1 runs Button1Click, the exit item runs RadioButton4Click and a close request
// runs FormClose. Each runs through the front end's handler guard.
//
// It does not render anything or own a message loop: the window calls these, the front end
// guards them.
#pragma once
#include <functional>

#include "pipeline/build_steps.h"

namespace keldan {

class MainForm;

struct WindowEvents {
  std::function<void()> confirm;       // Button1 clicked
  std::function<void()> exitItem;      // the user selected RadioButton4
  std::function<void()> closeRequest;  // the window is asked to close (window manager, Alt+F4)
};

// Runs a handler on the form through the front end's guard (its runHandler).
using HandlerGuard = std::function<void(const std::function<void()>&)>;

WindowEvents windowEvents(MainForm& form, const BuildSteps& steps, HandlerGuard guard);

}  // namespace keldan
