// The 2003 PE capture step: turns 03PECORE into MYCD\AXPE\03PE.WIM with imagex on the worker,
// with the BootPart and BCD staging, the packaging layout, the start-up script rewrite and the
// put-backs after the capture.
//
// What capture03pe checks itself, so the pipeline may call it for every target:
//  - 03PECORE absent: no memo line, nothing captured; the script restore and the BootPart
//    put-back still run (they find nothing to do).
//  - 03PECORE\WXPE\SYSTEM32\PECMD.INI absent: the memo line is added and the window switched to
//    the report, but no access-rights repair, no label, no imagex, no capture; the script restore
//    and the BootPart put-back run.
//  - otherwise the whole capture: the access-rights repair of 03PECORE, Label1, the old image
//    deleted, staging, layout, scripts, the worker and the wait, then the put-backs.
// The close-time restore is not run here; every abort path closes the main window, which runs it.
#pragma once
#include <string>
#include <vector>

#include "app/build_state.h"
#include "app/step_context.h"

namespace keldan {

extern const char* const kCapture03Memo;          // the report line before the capture
extern const char* const kCapture03Label;         // Label1 during the capture
extern const char* const kCapture03Progress;      // the elapsed-time line, before the seconds
extern const char* const kOldWimUndeletableText;  // the old image cannot be deleted
extern const char* const kNoValidWimText;         // the capture left no valid image

// "{T}imagex.exe" /capture "{WorkRoot}03PECORE" "{AxpeDir}03PE.WIM" "QIM03PE"
//   /boot /compress maximum
std::string imagexCommandLine03pe(const std::string& workRoot, const std::string& axpeDir);

// The imagex build: "MAGEX60X64" on 64-bit Windows, "magex60" otherwise.
const char* imagexResourceName(bool is64BitWindows);

// The pipeline step (see above). Mends over the plain sequence: the BootPart files parked while
// an NT6 tree exists go back after the capture like the others, and a capture that leaves no
// valid WIM closes the window with kNoValidWimText (after the scripts and BootPart files are
// back). Reads the choices of the run, the driver copies of the hidden-U+ preparation and the
// estimate that paces the bar.
void capture03pe(const StepContext& ctx, const RunChoices& choices,
                 const std::vector<std::string>& bootPartCopies, int captureSeconds);

// The BootPart files after the capture (uplusHidden clear: put back; uplusHidden set and
// NT6XCORE\WINDOWS present: the copies removed).
void restore03peBootPart(const std::string& workRoot, bool uplusHidden,
                         const std::vector<std::string>& bootPartCopies);

}  // namespace keldan
