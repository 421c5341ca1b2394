// The machine report step on the main window.
#include "core03/machine_report_step.h"

#include "app/main_form.h"
#include "platform/sysfacts.h"
#include "sysinfo/capture_estimate.h"
#include "sysinfo/machine_report.h"
#include "sysinfo/processor_data.h"
#include "sysinfo/windows_version.h"

namespace keldan {
namespace {

// The processor count is read once per run.
unsigned processorCount(BuildState& state) {
  if (state.processor.count == 0) state.processor.count = platform::processorCount();
  return state.processor.count;
}

void keepProcessorData(BuildState& state, const sysinfo::ProcessorData& cpu) {
  state.processor.mhz = cpu.mhz;
  state.processor.featureText = cpu.featureText;
  state.ProcessorFactor = cpu.factor;
  state.processor.known = true;
}

}  // namespace

void machineReport(MainForm& form) {
  BuildState& state = form.state();
  const sysinfo::ProcessorData cpu = sysinfo::gatherProcessorData();

  sysinfo::MachineFacts facts;
  facts.brandString = cpu.brandString;
  facts.mhz = cpu.mhz;
  facts.processorCount = processorCount(state);
  sysinfo::windowsVersionName(facts.systemName);
  facts.memory = platform::memoryFigures();
  facts.workRoot = form.workRoot();
  facts.freeBytes = state.sizes.freeBytes;
  facts.size03peBytes = state.sizes.size03pe;

  WindowModel& window = form.window();
  window.memoClear();
  for (const std::string& line : sysinfo::machineReportLines(facts)) window.memoAdd(line);

  keepProcessorData(state, cpu);
  state.CaptureSeconds = sysinfo::captureSeconds03pe(cpu.vendor, cpu.factor, state.sizes.size03pe,
                                                     sysinfo::is64BitWindows(), cpu.mhz);
  window.memoAdd(sysinfo::estimateLine03pe(state.CaptureSeconds));
}

void ensureProcessorData(MainForm& form) {
  BuildState& state = form.state();
  if (state.processor.known) return;
  processorCount(state);
  keepProcessorData(state, sysinfo::gatherProcessorData());
}

}  // namespace keldan
