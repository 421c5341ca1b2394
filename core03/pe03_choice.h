// The packaging choice of the 2003 PE: all built in (the program package goes into the core and
// the external-only boot helpers are parked) or external (the core's AXPE folder joins MYCD).
//
// The moves persist: the workspace keeps the layout last chosen. The three parked helpers return
// only through the close-time restore.
#pragma once
#include <string>

#include "core03/pe03_inject.h"

namespace keldan {

struct StepContext;

extern const char* const kBuiltInPresetKey;  // [PRESET] key of the packaging choice
extern const char* const kBuiltInCaption;    // caption of the packaging question
std::string builtInQuestionText();

// Whether the packaging question comes (when the capture runs): a program package exists
// (03PECORE\AXPE\PE_NVS\OUTPART.WIM or MYCD\AXPE\PE_NVS\OUTPART.WIM) and there is no NT6XCORE
// folder.
bool builtIn03peQuestionApplies(const std::string& root);

// Decides and moves; the script variant that follows: Loader when a program package exists
// (03PECORE\AXPE\PE_NVS\OUTPART.WIM or MYCD\AXPE\PE_NVS\OUTPART.WIM) and there is no NT6XCORE
// folder (then the question or preset decides the layout), Basic otherwise (nothing moves).
Inject03Variant stage03peLayout(const StepContext& ctx);

}  // namespace keldan
