// The build steps of this executable, one per core folder, in the table Button1Click runs.
#include "core03/core_sizes.h"
#include "core03/machine_report_step.h"
#include "core03/multicore_step.h"
#include "core03/pe03_capture.h"
#include "core03/pe03_put_back.h"
#include "corent6/nt6_capture.h"
#include "corent6/nt6_choice.h"
#include "corent6/nt6_inject.h"
#include "corent6/nt6_restore.h"
#include "media/media_output.h"
#include "pipeline/build_steps.h"

namespace keldan {

BuildSteps defaultBuildSteps() {
  BuildSteps steps;
  steps.neizhint6wim = neizhint6wim;
  steps.addMultiCoreSupport = addMultiCoreSupport;
  steps.checkCoreSizes = [](const StepContext& ctx) { return checkCoreSizes(ctx.ui, ctx.root); };
  steps.machineReport = machineReport;
  steps.capture03pe = capture03pe;
  steps.injectNt6xScript = injectNt6xScript;
  // Without a 2003 PE no machine report ran: the NT6 estimate gathers the processor figures.
  steps.captureNt6x = [](const StepContext& ctx, const RunChoices& choices,
                         ProcessorFigures& processor) {
    return captureNt6x(ctx, choices, processor, ensureProcessorData);
  };
  steps.mediaOutput = [](const StepContext& ctx, const RunChoices& choices,
                         const MediaOutputInputs& in) { return mediaOutput(ctx, choices, in); };
  return steps;
}

void registerCorePutBacks() {
  register03pePutBacks();
  registerNt6PutBacks();
}

}  // namespace keldan
