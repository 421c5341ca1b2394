// The child tools runAndWait is waiting for, so that a stop request can end them. Slots are
// lock-free atomics: the stop handler reads them inside a signal handler. Not part of the
// platform interface.
#pragma once
#include <sys/types.h>

namespace keldan::platform {

// Registers a started child; false when every slot is taken (the child then runs unregistered).
bool childStarted(pid_t pid);
void childEnded(pid_t pid);

// Sends the signal to every registered child (async-signal-safe).
void signalRunningChildren(int signalNumber);

}  // namespace keldan::platform
