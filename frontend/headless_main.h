// The headless program: transcript, single-instance rule, main window model, session.
#pragma once
#include "frontend/options.h"

namespace keldan {

// The process exit code (see session.h; 2 also for a transcript that cannot be written).
int runHeadless(const Options& options);

}  // namespace keldan
