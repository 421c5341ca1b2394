// Detached threads and sleeping on Windows.
#include "platform/thread.h"

#include <windows.h>

#include <thread>

namespace keldan::platform {

void startDetachedThread(std::function<void()> job) { std::thread(std::move(job)).detach(); }

void sleepMilliseconds(unsigned ms) { ::Sleep(ms); }

}  // namespace keldan::platform
