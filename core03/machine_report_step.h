// The machine report step of a build: processor, system and memory figures in Memo1, and the
// capture estimate of the 2003 PE. Also gathers the processor figures without a report for a
// run that has no 2003 PE, so that the NT6 estimate has its inputs.
#pragma once
#include "app/build_state.h"
#include "app/step_context.h"

namespace keldan {

// Writes the report lines and the estimate line into Memo1 (cleared first), fills `processor`
// (its count only when still unknown) and returns the 2003 PE's CaptureSeconds. Reads the sizes
// of the core checks (size03pe, freeBytes).
int machineReport(const StepContext& ctx, const CoreSizes& sizes, ProcessorFigures& processor);

// Fills `processor` when it is not known yet; writes nothing into Memo1.
void ensureProcessorData(ProcessorFigures& processor);

}  // namespace keldan
