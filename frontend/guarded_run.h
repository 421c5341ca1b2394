// The one recovery path of every front end (headless, Qt, Win32): runs a piece of the program on
// the form and turns each way it ends into an exit code. A close ends in EndOfRun; any other
// error is reported and the run still closes through the close-time restore, so that the
// workspace is never left with parked files.
//
// It does not leave a message loop or hide a window: the front end does that with the answer.
#pragma once
#include <functional>
#include <optional>

namespace keldan {

class FrontEnd;
class MainForm;

// The exit code of the close that ended `body` (1 when even the close after an error failed), or
// nothing when `body` returned normally. Without a form (not attached yet) an error is only
// reported through the front end.
std::optional<int> runGuarded(FrontEnd& frontEnd, MainForm* form,
                              const std::function<void()>& body);

}  // namespace keldan
