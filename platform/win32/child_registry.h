// The programs runAndWait is waiting for, so that a stop request can end them: a tool through its
// job object (with everything it started), a sibling program alone. Slots are lock-free atomics:
// the console-control thread reads them. Not part of the platform interface.
#pragma once

namespace keldan::platform {

// Registers a started child: its process handle and its job's (nullptr for a program outside a
// job); false when every slot is taken.
bool childStarted(void* process, void* job);
void childEnded(void* process);

// Ends every registered child: the whole job of one in a job, the process of one outside.
void terminateRunningChildren();

}  // namespace keldan::platform
