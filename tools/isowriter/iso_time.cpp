// ISO 9660 date fields and calendar arithmetic (see iso_time.h).
#include "tools/isowriter/iso_time.h"

#include <cstdio>

namespace keldan::iso {
namespace {

constexpr int64_t kDaySeconds = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysOfDate(int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the end. For 1970-01-01 this gives year 1969, era 4, yoe 369, doy 306 and doe 135080;
  // 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilTime dateOfDays(int64_t z) {
  z += 719468;
  // Rounds the era down for negative days too, which keeps doe within 0..146096.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  CivilTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Undoes the March start: January and February go back to the next calendar year.
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
  return t;
}

CivilTime localFields(const Stamp& stamp) {
  return civilOfSeconds(stamp.seconds + int64_t{stamp.offsetMinutes} * 60);
}

char offsetByte(const Stamp& stamp) {
  // Division drops a remainder towards zero: 330 minutes give 22, -210 give -14. The clamp is -12
  // to +13 hours.
  int quarters = stamp.offsetMinutes / 15;
  if (quarters < -48) quarters = -48;
  if (quarters > 52) quarters = 52;
  return static_cast<char>(static_cast<signed char>(quarters));
}

}  // namespace

int64_t secondsOfCivil(const CivilTime& t) {
  return daysOfDate(t.year, t.month, t.day) * kDaySeconds + t.hour * 3600 + t.minute * 60 +
         t.second;
}

CivilTime civilOfSeconds(int64_t seconds) {
  // Rounds down so that the rest is not negative: -1 gives day -1 and rest 86399, which is
  // 1969-12-31 23:59:59.
  int64_t days =
      seconds >= 0 ? seconds / kDaySeconds : -((-seconds + kDaySeconds - 1) / kDaySeconds);
  int64_t rest = seconds - days * kDaySeconds;
  CivilTime t = dateOfDays(days);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

std::string recordDate(const Stamp& stamp) {
  CivilTime t = localFields(stamp);
  // The clamp looks at the local year, after the offset is applied, and replaces the whole time,
  // not just the year. The offset byte still comes from the stamp.
  if (t.year < 1900) t = CivilTime{1900, 1, 1, 0, 0, 0};
  if (t.year > 2155) t = CivilTime{2155, 12, 31, 23, 59, 59};
  std::string bytes(7, '\0');
  bytes[0] = static_cast<char>(t.year - 1900);
  bytes[1] = static_cast<char>(t.month);
  bytes[2] = static_cast<char>(t.day);
  bytes[3] = static_cast<char>(t.hour);
  bytes[4] = static_cast<char>(t.minute);
  bytes[5] = static_cast<char>(t.second);
  bytes[6] = offsetByte(stamp);
  return bytes;
}

std::string volumeDate(const Stamp& stamp) {
  CivilTime t = localFields(stamp);
  if (t.year < 1) t = CivilTime{1, 1, 1, 0, 0, 0};
  if (t.year > 9999) t = CivilTime{9999, 12, 31, 23, 59, 59};
  // Sixteen digits and the terminator that snprintf adds. The terminator is left out of the result
  // and the binary offset byte takes its place; the final "00" is hundredths of a second.
  char text[17];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d00", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return std::string(text, 16) + offsetByte(stamp);
}

std::string volumeDateUnset() { return std::string(16, '0') + '\0'; }

}  // namespace keldan::iso
