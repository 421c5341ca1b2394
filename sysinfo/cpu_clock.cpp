// Clock arithmetic of the speed measurement: exact integer rounding, halves to even.
#include "sysinfo/cpu_decode.h"

namespace keldan::sysinfo {
namespace {

// numerator / divisor rounded to the nearest integer, halves to even (both non-negative).
uint64_t divideHalfEven(uint64_t numerator, uint64_t divisor) {
  const uint64_t quotient = numerator / divisor;
  const uint64_t twiceRest = 2 * (numerator % divisor);
  if (twiceRest > divisor || (twiceRest == divisor && quotient % 2 == 1)) return quotient + 1;
  return quotient;
}

}  // namespace

int64_t sixteenthOfSecond(int64_t frequency) {
  if (frequency <= 0) return 0;
  return static_cast<int64_t>(divideHalfEven(static_cast<uint64_t>(frequency), 16));
}

int mhzFromTicks(uint64_t ticks) { return static_cast<int>(divideHalfEven(ticks, 62500)); }

}  // namespace keldan::sysinfo
