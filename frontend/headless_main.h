// The headless program: transcript, terminal view, single-instance rule, log file, main window
// model, session, and the result line at the end.
#pragma once
#include "frontend/options.h"

namespace keldan {

// The process exit code (see session.h; 2 also for a transcript or a chosen log file that cannot
// be written, 3 when another instance is running).
int runHeadless(const Options& options);

}  // namespace keldan
