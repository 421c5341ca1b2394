// Clocks: the UTC calendar time, the local time stamp of a log line, and the high-resolution
// counter.
#pragma once
#include <cstdint>
#include <string>

namespace keldan::platform {

struct UtcTime {
  int year, month, day, hour, minute, second;
};

UtcTime utcNow();

// The local date and time now to the millisecond, as a log line starts: "2026-03-04 05:06:07.089".
std::string localTimeStamp();

// The performance counter: a monotonic count and its frequency in counts per second.
int64_t performanceCounter();
int64_t performanceFrequency();

}  // namespace keldan::platform
