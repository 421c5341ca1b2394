// What cacls does for a parsed command line: list the object's rights (each object below it
// too with /t), or grant them (/e /g), printing "processed dir: PATH" / "processed file: PATH"
// for each object changed, as the Windows tool does. Paths are shown in Windows form.
// Errors go to `err` as one line each; without /c the first error stops the run. A grant to
// Everyone sets the POSIX "other" class; a grant to an account gives that account what it needs
// and no one else anything (acl_access.h). Links are never followed.
#pragma once
#include <ostream>

#include "tools/cacls/cacls_args.h"

namespace keldan::tools {

// The exit code: 0 when every object was listed or changed, 1 otherwise, 2 for an account that
// does not exist.
int runCacls(const CaclsRequest& request, std::ostream& out, std::ostream& err);

}  // namespace keldan::tools
