// Small text helpers of the machine report: trimming and the one-decimal size figures.
#pragma once
#include <cstdint>
#include <string>

namespace keldan::sysinfo {

constexpr uint64_t kMiB = 1048576;
constexpr uint64_t kGiB = 1073741824;

// Removes blanks and control characters (bytes up to 0x20) at both ends.
std::string trimmed(const std::string& text);

// bytes / unit with one decimal, rounded half up as a one-decimal format does ("812.4",
// "0.0"); exact for every 64-bit byte count.
std::string oneDecimal(uint64_t bytes, uint64_t unit);

// Whole MiB, the remainder dropped.
uint64_t wholeMiB(uint64_t bytes);

}  // namespace keldan::sysinfo
