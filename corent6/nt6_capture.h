// The NT6 capture step: NT6XCORE becomes MYCD\AXPE\NT6X\NT6X.WIM with the imagex 6.2 build, paced
// by an estimate of its own, and afterwards the generated script, the UD files and the program
// packages of the all-built-in layout go back where they were.
#pragma once
#include <functional>

#include "app/build_state.h"
#include "app/step_context.h"

namespace keldan {

// Gathers the processor figures when the machine report did not (no 2003 PE).
using ProcessorGatherer = std::function<void(ProcessorFigures&)>;

// The pipeline step; runs right after injectNt6xScript. Adjusts the processor's factor for the
// cores and returns the CaptureSeconds that paced the bar. Without processor figures (and without
// a gatherer that finds them) the estimate falls back to its default. Reads whether the run asks
// for a full capture.
int captureNt6x(const StepContext& ctx, const RunChoices& choices, ProcessorFigures& processor,
                const ProcessorGatherer& ensureProcessor = {});

}  // namespace keldan
