// The processor identification on the machine: feeds the decoding with the processor's own answers.
#include "sysinfo/cpu_info.h"

#include "platform/clock.h"

namespace keldan::sysinfo {

CpuidRegisters cpuidQuery(uint32_t leaf) { return platform::cpuid(leaf, 0); }

void cpuVendorName(std::string& vendor) {
  const std::string name = vendorShortName(vendorIdentifier(cpuidQuery(0)));
  if (!name.empty()) vendor = name;
}

std::string cpuBrandString() { return brandString(cpuidQuery); }

std::string cpuFeatureList() { return featureList(cpuidQuery); }

bool cpuHasAvx2() { return hasAvx2(cpuidQuery); }

int cpuSpeedMHz() {
  uint64_t t0 = 0, t1 = 0;
  {
    platform::PriorityBoost boost;
    const int64_t frequency = platform::performanceFrequency();
    int64_t counter = platform::performanceCounter();
    const int64_t endMark = counter + sixteenthOfSecond(frequency);
    t0 = platform::readTimeStampCounter();
    while (counter < endMark) counter = platform::performanceCounter();
    t1 = platform::readTimeStampCounter();
  }  // priorities back: thread first, then process
  // A counter that went backwards (the thread moved to a core whose counter lags) measured
  // nothing; 0 lets the estimate fall back to its default instead of a nonsense clock.
  if (t1 < t0) return 0;
  return mhzFromTicks(t1 - t0);
}

}  // namespace keldan::sysinfo
