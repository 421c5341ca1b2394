// The size figures of the report lines.
#include "sysinfo/report_text.h"

namespace keldan::sysinfo {

std::string oneDecimal(uint64_t bytes, uint64_t unit) {
  // Split first so that nothing overflows: whole units, then tenths of the remainder.
  uint64_t whole = bytes / unit;
  const uint64_t rest = (bytes % unit) * 10;  // below 10 units
  uint64_t tenths = rest / unit;
  if (2 * (rest % unit) >= unit) ++tenths;
  if (tenths == 10) {
    ++whole;
    tenths = 0;
  }
  return std::to_string(whole) + "." + std::to_string(tenths);
}

uint64_t wholeMiB(uint64_t bytes) { return bytes / kMiB; }

}  // namespace keldan::sysinfo
