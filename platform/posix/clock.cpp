// The UTC calendar time (gmtime) and the nanosecond monotonic clock as the performance counter.
#include "platform/clock.h"

#include <time.h>

#include <cstdio>

namespace keldan::platform {

UtcTime utcNow() {
  time_t now = ::time(nullptr);
  struct tm parts = {};
  ::gmtime_r(&now, &parts);
  // struct tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2 and
  // leaves as 2024 and 3.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

std::string localTimeStamp() {
  struct timespec now = {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct tm parts = {};
  ::localtime_r(&now.tv_sec, &parts);
  char text[64];
  // The milliseconds are cut, not rounded: 987654321 ns prints as .987.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                static_cast<int>(now.tv_nsec / 1000000 % 1000));
  return text;
}

int64_t performanceCounter() {
  struct timespec ts = {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // Ticks are nanoseconds, matching performanceFrequency: 2 s and 5 ns give 2000000005. The start
  // point is arbitrary, so only differences between two readings mean anything.
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

int64_t performanceFrequency() { return 1000000000LL; }

}  // namespace keldan::platform
