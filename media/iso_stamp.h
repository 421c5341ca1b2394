// The time stamp that oscdimg gives every file of an image: the UTC time as month/day/year,
// hour:minute:second, all but the year two digits.
#pragma once
#include <string>

#include "platform/clock.h"

namespace keldan {

// 2026-11-05 04:07:09 UTC gives "11/05/2026,04:07:09".
std::string isoStamp(const platform::UtcTime& time);

}  // namespace keldan
