// Gathering the processor figures from untCpuInfo.
#include "sysinfo/processor_data.h"

#include "sysinfo/capture_estimate.h"
#include "sysinfo/report_text.h"
#include "sysinfo/untCpuInfo.h"

namespace keldan::sysinfo {

ProcessorData gatherProcessorData() {
  ProcessorData d;
  untCpuInfo::cpuVendorName(d.vendor);
  d.mhz = untCpuInfo::cpuSpeedMHz();
  d.featureText = trimmed(untCpuInfo::cpuFeatureList());
  d.brandString = untCpuInfo::cpuBrandString();
  // The classification reads the brand string afresh for the two vendors it corrects.
  const bool corrected = d.vendor == "Intel" || d.vendor == "AMD";
  d.factor = processorFactor(d.vendor, d.featureText,
                             corrected ? untCpuInfo::cpuBrandString() : d.brandString);
  return d;
}

}  // namespace keldan::sysinfo
