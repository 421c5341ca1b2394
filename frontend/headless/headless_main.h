// The headless program: transcript, terminal view, single-instance rule, main window model,
// session, and the result line at the end.
#pragma once
#include <string>

#include "frontend/options.h"

namespace keldan {

// options.workspace: the settled workspace root (program.h). The process exit code (see
// session.h; 2 also for a transcript that cannot be written, 3 when another instance is running).
int runHeadless(const Options& options);

// "keldan: the running instance works on /srv/ws"; "" when the platform could not tell.
std::string secondInstanceLine(const std::string& runningWorkspace);

}  // namespace keldan
