// Conversion of oscdimg's -t time stamp (see time_stamp.h).
#include "tools/oscdimg/time_stamp.h"

#include <cstdio>

#include "tools/isowriter/iso_time.h"

namespace keldan::tools {
namespace {

// Checks a time stamp in three steps, its shape, the calendar date and the clock time, and only
// then converts it. The later steps rely on the earlier ones, so their order matters.
bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Exactly two digits, a separator, ... as "mm/dd/yyyy,hh:mm:ss" with a 4-digit year.
bool splitFields(const std::string& text, iso::CivilTime& t) {
  // Each d stands for one digit and the other characters must match exactly, so no sign or space
  // reaches sscanf and no field can be negative.
  static const char kShape[] = "dd/dd/dddd,dd:dd:dd";
  if (text.size() != sizeof(kShape) - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  return std::sscanf(text.c_str(), "%2d/%2d/%4d,%2d:%2d:%2d", &t.month, &t.day, &t.year, &t.hour,
                     &t.minute, &t.second) == 6;
}

}  // namespace

bool parseTimeStamp(const std::string& text, bool utc, int64_t& seconds) {
  iso::CivilTime t;
  if (!splitFields(text, t)) return false;
  // The month range is tested before daysInMonth, which indexes kDays with month - 1. 02/29/2024
  // passes, 02/29/2023 does not.
  if (t.year < 1970 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > daysInMonth(t.year, t.month))
    return false;
  if (t.hour > 23 || t.minute > 59 || t.second > 59) return false;
  if (!utc) return iso::secondsOfLocalCivil(t, seconds);
  seconds = iso::secondsOfCivil(t);
  return true;
}

}  // namespace keldan::tools
