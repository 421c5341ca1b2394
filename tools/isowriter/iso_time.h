// Dates as ISO 9660 writes them: the 7-byte form of directory records and the 17-byte form of
// volume descriptors, from a moment and its zone offset; and the calendar arithmetic behind
// them (proleptic Gregorian, no host time zone). Pure functions.
#pragma once
#include <cstdint>
#include <string>

#include "tools/isowriter/image_input.h"

namespace keldan::iso {

struct CivilTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Seconds since 1970-01-01 00:00:00 UTC of a civil time read as UTC, and back.
int64_t secondsOfCivil(const CivilTime& time);
CivilTime civilOfSeconds(int64_t seconds);

// Years since 1900, month, day, hour, minute, second, offset in 15-minute steps; the local
// fields are the moment shifted by the offset. Years outside 1900..2155 are clamped.
std::string recordDate(const Stamp& stamp);
// "YYYYMMDDHHMMSScc" and the offset byte; years outside 1..9999 are clamped.
std::string volumeDate(const Stamp& stamp);
// The "not specified" date: sixteen "0" digits and a zero offset.
std::string volumeDateUnset();

}  // namespace keldan::iso

namespace keldan::iso {

// The host's zone offset at that moment, in minutes east of UTC (the one place that reads the
// host's time zone; used only where a tool is asked for local time). One implementation per
// platform: local_time_posix.cpp (the C library's zone) and local_time_win32.cpp (the system's
// zone, as Windows tools read it, whatever a TZ variable says).
int localOffsetMinutes(int64_t seconds);
// Seconds since the epoch of a civil time read as the host's local time; false when the host
// cannot convert it.
bool secondsOfLocalCivil(const CivilTime& time, int64_t& seconds);

}  // namespace keldan::iso
