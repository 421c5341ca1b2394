// Threads and sleeping.
#pragma once
#include <functional>

namespace keldan::platform {

// Runs the job on a new thread that is not waited for.
void startDetachedThread(std::function<void()> job);

void sleepMilliseconds(unsigned ms);

}  // namespace keldan::platform
