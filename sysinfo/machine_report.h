// The machine report lines of Memo1, before the estimate line.
#pragma once
#include <string>
#include <vector>

#include "sysinfo/machine_facts.h"

namespace keldan::sysinfo {

// Ten lines: processor and clock, system name, memory load and free space, the six memory
// figures in whole MiB, and the 03PECORE size in MiB with one decimal.
std::vector<std::string> machineReportLines(const MachineFacts& facts);

}  // namespace keldan::sysinfo
