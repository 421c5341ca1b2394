// Putting the NT6 tree back after its capture, and placing a tool so that a failure leaves the
// tree as it was found.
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

}  // namespace keldan
