// keldan-sysinfo: prints the machine report lines for this machine (as the build would write them
// into Memo1, with the 2003 PE size given on the command line) and times the clock measurement.
//
//   keldan-sysinfo [--size03pe BYTES] [--runs N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/sysfacts.h"
#include "platform/volume.h"
#include "sysinfo/capture_estimate.h"
#include "sysinfo/cpu_info.h"
#include "sysinfo/machine_report.h"
#include "sysinfo/processor_data.h"
#include "sysinfo/windows_version.h"

using namespace keldan;

namespace {

// Reads the options, gathers processor, memory and disk facts, prints the report and the capture
// estimate, then repeats the processor clock measurement and prints how long each run took. The
// processor data is gathered once and serves both the report and the estimate. Lines that start
// with # carry extra figures beside the report text, such as the vendor and the timings.
struct Options {
  uint64_t size03pe = 300ull * 1048576;
  int runs = 5;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    // A flag counts only when a value follows it, and ++i steps over that value. A trailing --runs
    // with no number therefore falls to the else branch and is refused.
    if (i + 1 < argc && std::strcmp(argv[i], "--size03pe") == 0) {
      o.size03pe = std::strtoull(argv[++i], nullptr, 10);
    } else if (i + 1 < argc && std::strcmp(argv[i], "--runs") == 0) {
      o.runs = std::atoi(argv[++i]);
    } else {
      return false;
    }
  }
  // atoi gives 0 for text that does not start with a number, so --runs abc is refused here, like 0
  // or a negative count.
  return o.runs > 0;
}

void printReport(const Options& o) {
  const sysinfo::ProcessorData cpu = sysinfo::gatherProcessorData();
  sysinfo::MachineFacts facts;
  facts.brandString = cpu.brandString;
  facts.mhz = cpu.mhz;
  facts.processorCount = platform::processorCount();
  sysinfo::windowsVersionName(facts.systemName);
  facts.memory = platform::memoryFigures();
  facts.workRoot = platform::currentFolder() + "\\";
  facts.freeBytes = platform::volumeFreeBytes(platform::currentFolder());
  facts.size03peBytes = o.size03pe;
  for (const std::string& line : sysinfo::machineReportLines(facts))
    std::printf("%s\n", line.c_str());
  const int seconds = sysinfo::captureSeconds03pe(cpu.vendor, cpu.factor, o.size03pe,
                                                  sysinfo::is64BitWindows(), cpu.mhz);
  std::printf("%s\n", sysinfo::estimateLine03pe(seconds).c_str());
  std::printf("# vendor \"%s\", factor %.4f, features \"%s\"\n", cpu.vendor.c_str(), cpu.factor,
              cpu.featureText.c_str());
}

void timeClockMeasurement(int runs) {
  const double frequency = static_cast<double>(platform::performanceFrequency());
  double worst = 0;
  for (int i = 0; i < runs; ++i) {
    const int64_t start = platform::performanceCounter();
    const int mhz = sysinfo::cpuSpeedMHz();
    // The tick difference becomes a double before the division, so fractions of a millisecond
    // survive: 25000 ticks at 10000000 a second give 2.5 ms.
    const double ms = (platform::performanceCounter() - start) * 1000.0 / frequency;
    if (ms > worst) worst = ms;
    std::printf("# cpuSpeedMHz run %d: %d MHz in %.2f ms\n", i + 1, mhz, ms);
  }
  std::printf("# cpuSpeedMHz slowest of %d runs: %.2f ms\n", runs, worst);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: keldan-sysinfo [--size03pe BYTES] [--runs N]\n");
    // Status 2 marks a usage error, returned before anything is gathered or timed.
    return 2;
  }
  printReport(options);
  timeClockMeasurement(options.runs);
  return 0;
}
