// The UTC calendar time (gmtime) and the nanosecond monotonic clock as the performance counter.
#include "platform/clock.h"

#include <time.h>

namespace keldan::platform {

UtcTime utcNow() {
  time_t now = ::time(nullptr);
  struct tm parts = {};
  ::gmtime_r(&now, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

int64_t performanceCounter() {
  struct timespec ts = {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

int64_t performanceFrequency() { return 1000000000LL; }

}  // namespace keldan::platform
