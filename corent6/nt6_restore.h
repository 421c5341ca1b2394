// Putting the NT6 tree back: after its capture, when a tool cannot be placed, and (handed to the
// close-time restore) what the all-built-in packaging moved into NT6XCORE\AXPE.
#pragma once
#include <string>

namespace keldan {

struct StepContext;

// The restores after the capture, in order: the generated script (only when the parked workspace
// script is there to replace it), the UD files, the parked workspace script, and
// NT6XCORE\AXPE\PE_NVS back to MYCD\AXPE.
void restoreAfterNt6Capture(const std::string& workRoot);

// Unpacks a catalogue row; when that fails, the NT6 tree is restored first and the run fails
// with the unpack message.
void unpackOrRestore(const StepContext& ctx, const std::string& name, const std::string& target);

// The all-built-in NT6 packaging moved MYCD\AXPE\NT6X and parts of PE_NVS into NT6XCORE\AXPE: they
// go home into MYCD\AXPE, and an emptied NT6XCORE\AXPE goes.
void undoNt6AllBuiltIn(const std::string& workRoot);

// Hands undoNt6AllBuiltIn to the close-time restore (support/core_put_backs.h).
void registerNt6PutBacks();

}  // namespace keldan
