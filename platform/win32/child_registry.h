// The child tools runAndWait is waiting for, so that a stop request can end them. Slots are
// lock-free atomics: the console-control thread reads them. Not part of the platform interface.
#pragma once

namespace keldan::platform {

// Registers the process handle of a started child; false when every slot is taken.
bool childStarted(void* process);
void childEnded(void* process);

// Ends every registered child (Windows has no polite signal for a child in its own console).
void terminateRunningChildren();

}  // namespace keldan::platform
