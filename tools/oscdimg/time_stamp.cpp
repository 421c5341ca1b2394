// Conversion of oscdimg's -t time stamp (see time_stamp.h).
#include "tools/oscdimg/time_stamp.h"

#include <cstdio>
#include <ctime>

namespace keldan::tools {
namespace {

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Exactly two digits, a separator, ... as "mm/dd/yyyy,hh:mm:ss" with a 4-digit year.
bool splitFields(const std::string& text, int& mon, int& day, int& year, int& h, int& m, int& s) {
  static const char kShape[] = "dd/dd/dddd,dd:dd:dd";
  if (text.size() != sizeof(kShape) - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  return std::sscanf(text.c_str(), "%2d/%2d/%4d,%2d:%2d:%2d", &mon, &day, &year, &h, &m, &s) == 6;
}

}  // namespace

bool parseTimeStamp(const std::string& text, bool utc, int64_t& seconds) {
  int mon, day, year, h, m, s;
  if (!splitFields(text, mon, day, year, h, m, s)) return false;
  if (year < 1970 || mon < 1 || mon > 12 || day < 1 || day > daysInMonth(year, mon)) return false;
  if (h > 23 || m > 59 || s > 59) return false;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = mon - 1;
  tm.tm_mday = day;
  tm.tm_hour = h;
  tm.tm_min = m;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  time_t t = utc ? timegm(&tm) : mktime(&tm);
  if (t == static_cast<time_t>(-1)) return false;
  seconds = static_cast<int64_t>(t);
  return true;
}

}  // namespace keldan::tools
