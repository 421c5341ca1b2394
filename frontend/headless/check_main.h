// The check of the command line (--check [--json]): what the workspace offers and why, printed
// on standard output; nothing in the workspace is changed, no tool is started.
#pragma once
#include "frontend/options.h"

namespace keldan {

// options.workspace: the settled workspace root (program.h). 0 when the check ran; 2 for a
// --target the workspace does not offer (the report is still printed).
int runCheck(const Options& options);

}  // namespace keldan
