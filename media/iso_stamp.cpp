// The image time stamp: a pure formatter over a UTC calendar time.
#include "media/iso_stamp.h"

namespace keldan {

namespace {

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

std::string isoStamp(const platform::UtcTime& t) {
  return twoDigits(t.month) + "/" + twoDigits(t.day) + "/" + std::to_string(t.year) + "," +
         twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

}  // namespace keldan
