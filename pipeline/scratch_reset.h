// The scratch-folder reset at the start of a build: whatever an earlier run left parked goes back
// into the workspace first, then the old folder is removed (waiting, with a bound, until it is
// gone) and created anew.
//
// It does not park anything itself; the steps after it do.
#pragma once
#include <functional>
#include <string>

#include "app/step_context.h"

namespace keldan {

// cmd /c RD /S /Q "{T}" ({T}: the scratch folder with a trailing backslash)
std::string scratchRemovalCommand(const std::string& workRoot);
// The message when the old scratch folder does not go away.
std::string scratchNotRemovedMessage(const std::string& workRoot);

// Polls until `gone` holds, calling `pause` (handle messages, sleep stepMs) between polls; false
// when it still does not hold after limitMs.
bool waitUntilGone(const std::function<bool()>& gone, const std::function<void()>& pause,
                   unsigned stepMs, unsigned limitMs);

constexpr unsigned kScratchRemovalLimitMs = 120000;

// At the start of a build, after the lock. Closes the main window when a parked backup cannot go
// back (the close keeps the folder and says so) or when the old folder is still there after limitMs
// (message, close).
void resetScratchFolder(const StepContext& ctx, unsigned limitMs = kScratchRemovalLimitMs);

}  // namespace keldan
