// What cacls.exe does for a parsed command line on Windows: list the object's access list (each
// object below it too with /t), or set Everyone's right (/e /g), printing "processed dir: PATH"
// / "processed file: PATH" for each object changed, as the Windows tool does. Listings use the
// shared layout of acl_text.h. Output and errors are UTF-8 lines given to the sinks; without /c
// the first error stops the run.
#pragma once
#include <functional>
#include <string>

#include "tools/cacls/cacls_args.h"

namespace keldan::tools {

using TextSink = std::function<void(const std::string& utf8)>;

// The exit code: 0 when every object was listed or changed, 1 otherwise.
int runCaclsWindows(const CaclsRequest& request, const TextSink& out, const TextSink& err);

}  // namespace keldan::tools
