// The capture plumbing both PE cores share: the capture command on the worker while the bar
// advances by the estimate and the elapsed-time line follows it in Memo1.
//
// It does not build the command line, place imagex or check the image: each core's capture step
// does those around it (support/tool_output.h).
#pragma once
#include <string>

#include "app/step_context.h"
#include "support/wait_loops.h"

namespace keldan {

// Shows the bar, starts `command` on the context's worker (kept there as its command) and waits
// until it is done: captureSeconds paces the bar (or the bytes the tool reports, when it does),
// and the last report line becomes progressPrefix + the elapsed seconds. Returns, after the
// core's settle pause, the tool's exit code (-1 when it could not start); the worker's report
// then holds what the tool reported. `environment` is added to the tool's.
int captureOnWorker(const StepContext& ctx, const std::string& command, int captureSeconds,
                    const std::string& progressPrefix, SettlePause settle,
                    const ToolEnvironment& environment = {});

}  // namespace keldan
