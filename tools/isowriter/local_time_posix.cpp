// The host's time zone for the ISO writer on POSIX (see iso_time.h): the C library's local time,
// which follows TZ and the system's zone file.
#include <ctime>

#include "tools/isowriter/iso_time.h"

namespace keldan::iso {

int localOffsetMinutes(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm* local = std::localtime(&t);
  if (!local) return 0;
  CivilTime c{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
              local->tm_hour,        local->tm_min,     local->tm_sec};
  return static_cast<int>((secondsOfCivil(c) - seconds) / 60);
}

bool secondsOfLocalCivil(const CivilTime& c, int64_t& seconds) {
  std::tm tm{};
  tm.tm_year = c.year - 1900;
  tm.tm_mon = c.month - 1;
  tm.tm_mday = c.day;
  tm.tm_hour = c.hour;
  tm.tm_min = c.minute;
  tm.tm_sec = c.second;
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return false;
  seconds = static_cast<int64_t>(t);
  return true;
}

}  // namespace keldan::iso
