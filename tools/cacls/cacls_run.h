// What cacls does for a parsed command line: list the object's rights (each object below it
// too with /t), or grant them (/e /g), printing "processed dir: PATH" / "processed file: PATH"
// for each object changed, as the Windows tool does. Paths are shown in Windows form.
// Errors go to `err` as one line each; without /c the first error stops the run.
#pragma once
#include <ostream>

#include "tools/cacls/cacls_args.h"

namespace keldan::tools {

// The exit code: 0 when every object was listed or changed, 1 otherwise.
int runCacls(const CaclsRequest& request, std::ostream& out, std::ostream& err);

}  // namespace keldan::tools
