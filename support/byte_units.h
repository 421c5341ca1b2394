// The binary size units of the size checks and the report lines, in bytes.
#pragma once
#include <cstdint>

namespace keldan {

constexpr uint64_t kMiB = 1048576;
constexpr uint64_t kGiB = 1073741824;

}  // namespace keldan
