// The machine report step of a build: processor, system and memory figures in Memo1, and the
// capture estimate of the 2003 PE. Also gathers the processor figures without a report for a
// run that has no 2003 PE, so that the NT6 estimate has its inputs.
#pragma once

namespace keldan {

class MainForm;

// Writes the report lines and the estimate line into Memo1 (cleared first) and sets the state's
// processor figures, ProcessorFactor and CaptureSeconds. Reads the state's sizes (size03pe,
// freeBytes) from the core checks.
void machineReport(MainForm& form);

// Gathers the state's processor figures and ProcessorFactor when processor.known is false;
// writes nothing into Memo1.
void ensureProcessorData(MainForm& form);

}  // namespace keldan
