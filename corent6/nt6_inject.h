// The NT6 start-up script step: the access-rights repair of NT6XCORE, then the workspace script
// WINDOWS\SYSTEM32\PECMD.INI is parked (the parked item Nt6Script) and the generated one is written
// in its place (with the UD tool and its loader INI for an external UD build). The capture step
// puts the workspace script back.
#pragma once
#include <string>

#include "app/build_state.h"
#include "app/step_context.h"

namespace keldan {

// The message for a script whose reserved block breaks its layout rule.
std::string nt6LayoutFailureText(const std::string& workRoot);

// The pipeline step; runs only when the NT6 script exists. Reads the target, the U+ choices and
// the NT6 packaging. Closes the window on a layout failure.
void injectNt6xScript(const StepContext& ctx, const RunChoices& choices);

}  // namespace keldan
