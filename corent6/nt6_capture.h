// The NT6 capture step: NT6XCORE becomes MYCD\AXPE\NT6X\NT6X.WIM with the imagex 6.2 build, paced
// by an estimate of its own, and afterwards the generated script, the UD files and the program
// packages of the all-built-in layout go back where they were.
#pragma once
#include <functional>

namespace keldan {

class MainForm;

// Gathers the processor figures into the state when the machine report did not (no 2003 PE).
using ProcessorGatherer = std::function<void(MainForm&)>;

// The pipeline step; runs right after injectNt6xScript. Without processor figures (and without a
// gatherer that finds them) the estimate falls back to its default.
void captureNt6x(MainForm& form, const ProcessorGatherer& ensureProcessor = {});

}  // namespace keldan
