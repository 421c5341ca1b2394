// Clocks: the UTC calendar time and the high-resolution counter.
#pragma once
#include <cstdint>

namespace keldan::platform {

struct UtcTime {
  int year, month, day, hour, minute, second;
};

UtcTime utcNow();

// The performance counter: a monotonic count and its frequency in counts per second.
int64_t performanceCounter();
int64_t performanceFrequency();

}  // namespace keldan::platform
