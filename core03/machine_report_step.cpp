// The machine report step on the main window.
#include "core03/machine_report_step.h"

#include "platform/sysfacts.h"
#include "sysinfo/capture_estimate.h"
#include "sysinfo/machine_report.h"
#include "sysinfo/processor_data.h"
#include "sysinfo/windows_version.h"

namespace keldan {
namespace {

// The processor count is read once per run.
unsigned processorCount(ProcessorFigures& processor) {
  // Zero means not read yet, so a count filled in by an earlier step is kept and the platform is
  // not asked again.
  if (processor.count == 0) processor.count = platform::processorCount();
  return processor.count;
}

// Leaves the count alone, as processorCount fills it. Setting known makes a later
// ensureProcessorData return at once.
void keepProcessorData(ProcessorFigures& processor, const sysinfo::ProcessorData& cpu) {
  processor.mhz = cpu.mhz;
  processor.featureText = cpu.featureText;
  processor.factor = cpu.factor;
  processor.known = true;
}

}  // namespace

int machineReport(const StepContext& ctx, const CoreSizes& sizes, ProcessorFigures& processor) {
  const sysinfo::ProcessorData cpu = sysinfo::gatherProcessorData();

  sysinfo::MachineFacts facts;
  facts.brandString = cpu.brandString;
  facts.mhz = cpu.mhz;
  facts.processorCount = processorCount(processor);
  sysinfo::windowsVersionName(facts.systemName);
  facts.memory = platform::memoryFigures();
  facts.workRoot = ctx.root;
  facts.freeBytes = sizes.freeBytes;
  facts.size03peBytes = sizes.size03pe;

  // Cleared only once the facts are gathered; the estimate line added below therefore ends up
  // last, after the report lines.
  ctx.report.clear();
  for (const std::string& line : sysinfo::machineReportLines(facts)) ctx.report.add(line);

  keepProcessorData(processor, cpu);
  const int seconds = sysinfo::captureSeconds03pe(cpu.vendor, cpu.factor, sizes.size03pe,
                                                  sysinfo::is64BitWindows(), cpu.mhz);
  ctx.report.add(sysinfo::estimateLine03pe(seconds));
  return seconds;
}

void ensureProcessorData(ProcessorFigures& processor) {
  // After machineReport has run, known is already set and the processor data is not gathered a
  // second time.
  if (processor.known) return;
  processorCount(processor);
  // The count was filled just above, because keepProcessorData marks the figures known without
  // touching it.
  keepProcessorData(processor, sysinfo::gatherProcessorData());
}

}  // namespace keldan
