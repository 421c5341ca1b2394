// Detached threads and sleeping on POSIX.
#include "platform/thread.h"

#include <time.h>

#include <cerrno>
#include <thread>

namespace keldan::platform {

void startDetachedThread(std::function<void()> job) { std::thread(std::move(job)).detach(); }

void sleepMilliseconds(unsigned ms) {
  struct timespec left = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep writes the unslept remainder back into `left`, so a signal only splits the wait and
  // the full time is still slept.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace keldan::platform
