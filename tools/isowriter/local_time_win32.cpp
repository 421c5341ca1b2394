// The host's time zone for the ISO writer on Windows (see iso_time.h): the system's zone and its
// daylight-saving rules through the Win32 time calls. The C runtime's local time is not used: it
// follows a TZ variable in its own old format and reads anything else (a POSIX zone name left by
// another tool set, for one) as UTC, which would give other dates than the system's.
#include <windows.h>

#include "tools/isowriter/iso_time.h"

namespace keldan::iso {
namespace {

constexpr int64_t kEpochIn100ns = 116444736000000000LL;  // 1601-01-01 to 1970-01-01
constexpr int64_t kTicksPerSecond = 10000000;

bool systemTimeOf(int64_t seconds, SYSTEMTIME& out) {
  if (seconds < -kEpochIn100ns / kTicksPerSecond) return false;
  uint64_t ticks = static_cast<uint64_t>(seconds * kTicksPerSecond + kEpochIn100ns);
  FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
  return FileTimeToSystemTime(&time, &out) != 0;
}

CivilTime civilOf(const SYSTEMTIME& t) {
  return CivilTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace

int localOffsetMinutes(int64_t seconds) {
  SYSTEMTIME utc, local;
  if (!systemTimeOf(seconds, utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    return 0;
  return static_cast<int>((secondsOfCivil(civilOf(local)) - secondsOfCivil(civilOf(utc))) / 60);
}

bool secondsOfLocalCivil(const CivilTime& c, int64_t& seconds) {
  if (c.year < 1601 || c.year > 30827) return false;
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(c.year);
  local.wMonth = static_cast<WORD>(c.month);
  local.wDay = static_cast<WORD>(c.day);
  local.wHour = static_cast<WORD>(c.hour);
  local.wMinute = static_cast<WORD>(c.minute);
  local.wSecond = static_cast<WORD>(c.second);
  SYSTEMTIME utc;
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc)) return false;
  seconds = secondsOfCivil(civilOf(utc));
  return true;
}

}  // namespace keldan::iso
