// The UTC calendar time and the performance counter on Windows.
#include "platform/clock.h"

#include <windows.h>

#include <cstdio>

namespace keldan::platform {

UtcTime utcNow() {
  SYSTEMTIME t;
  ::GetSystemTime(&t);
  // Filled by position, so the order must match the fields of UtcTime; the milliseconds are
  // dropped.
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

std::string localTimeStamp() {
  SYSTEMTIME t;
  ::GetLocalTime(&t);
  char text[40];
  // Zero-padded fields give 23 characters, as in "2024-03-05 07:08:09.012", which fit the buffer
  // with their closing zero.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay,
                t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
  return text;
}

int64_t performanceCounter() {
  LARGE_INTEGER count;
  ::QueryPerformanceCounter(&count);
  return count.QuadPart;
}

// Counts per second: a difference of two performanceCounter values divided by this gives seconds.
int64_t performanceFrequency() {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

}  // namespace keldan::platform
