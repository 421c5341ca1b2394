// The size figures of the machine report: one decimal, or whole MiB.
#pragma once
#include <cstdint>
#include <string>

#include "support/byte_units.h"

namespace keldan::sysinfo {

// bytes / unit with one decimal, rounded half up as a one-decimal format does ("812.4",
// "0.0"); exact for every 64-bit byte count.
std::string oneDecimal(uint64_t bytes, uint64_t unit);

// Whole MiB, the remainder dropped.
uint64_t wholeMiB(uint64_t bytes);

}  // namespace keldan::sysinfo
