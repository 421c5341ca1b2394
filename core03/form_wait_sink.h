// The callbacks through which the capture wait drives the main window: the bar, the last report
// line of Memo1, message handling and sleeping.
#pragma once
#include "support/wait_loops.h"

namespace keldan {

class MainForm;

WaitSink waitSinkFor(MainForm& form);

}  // namespace keldan
