// The processor figures the estimates need, gathered from the machine in the report's order:
// vendor, clock, feature text, brand string, then the speed class.
#pragma once
#include <string>

namespace keldan::sysinfo {

struct ProcessorData {
  std::string vendor;  // "" when the identifier is not in the vendor table
  int mhz = 0;
  std::string featureText;  // trimmed
  std::string brandString;  // untrimmed
  double factor = 0.0;      // processorFactor
};

ProcessorData gatherProcessorData();

}  // namespace keldan::sysinfo
