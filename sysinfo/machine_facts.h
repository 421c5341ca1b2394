// What the machine report shows: the processor, the system, memory, free space and the 2003 PE
// size, gathered by the report step and turned into lines by machineReportLines.
#pragma once
#include <cstdint>
#include <string>

#include "platform/sysfacts.h"

namespace keldan::sysinfo {

struct MachineFacts {
  std::string brandString;  // as read; the report trims it
  int mhz = 0;
  unsigned processorCount = 0;
  std::string systemName;  // windowsVersionName
  platform::MemoryFigures memory;
  std::string workRoot;  // its first character names the drive
  uint64_t freeBytes = 0;
  uint64_t size03peBytes = 0;
};

}  // namespace keldan::sysinfo
