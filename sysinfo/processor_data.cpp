// Gathering the processor figures from the processor identification.
#include "sysinfo/processor_data.h"

#include "support/ascii_text.h"
#include "sysinfo/capture_estimate.h"
#include "sysinfo/cpu_info.h"
#include "sysinfo/report_text.h"

namespace keldan::sysinfo {

ProcessorData gatherProcessorData() {
  ProcessorData d;
  sysinfo::cpuVendorName(d.vendor);
  d.mhz = sysinfo::cpuSpeedMHz();
  d.featureText = trimControls(sysinfo::cpuFeatureList());
  d.brandString = sysinfo::cpuBrandString();
  // The classification reads the brand string afresh for the two vendors it corrects.
  const bool corrected = d.vendor == "Intel" || d.vendor == "AMD";
  d.factor = processorFactor(d.vendor, d.featureText,
                             corrected ? sysinfo::cpuBrandString() : d.brandString);
  return d;
}

}  // namespace keldan::sysinfo
