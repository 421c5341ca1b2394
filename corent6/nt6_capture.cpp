// The NT6 capture step: imagex choice, estimate and report, the capture, the restores.
#include "corent6/nt6_capture.h"

#include <string>

#include "app/tree_capture.h"
#include "corent6/nt6_capture_plan.h"
#include "corent6/nt6_restore.h"
#include "platform/files.h"
#include "support/fileops.h"
#include "support/tool_output.h"
#include "support/wait_loops.h"
#include "support/wim_image.h"
#include "support/workspace_paths.h"
#include "sysinfo/capture_estimate.h"
#include "sysinfo/windows_version.h"

namespace keldan {

namespace {

// Places the imagex 6.2 build, replacing the 2003 PE's build; the speed constant of the estimate.
int placeImagex(const StepContext& ctx) {
  const std::string imagex = scratchPath(ctx.root, "imagex.exe");
  if (platform::fileExists(imagex)) discardFile(imagex);
  const Nt6Imagex choice = nt6ImagexFor(sysinfo::is64BitWindows());
  unpackOrRestore(ctx, choice.resource, imagex);
  return choice.speedConstant;
}

// The report lines and the estimate; adjusts the factor for the cores; the estimated seconds. The
// tree is measured here, not taken from the core-size check: the script step has added files
// since then.
int reportEstimate(const StepContext& ctx, int speedConstant, ProcessorFigures& p,
                   const ProcessorGatherer& ensureProcessor) {
  if (!p.known && ensureProcessor) ensureProcessor(p);
  const uint64_t size = platform::folderTreeSize(ctx.root + "NT6XCORE");
  p.factor = sysinfo::adjustFactorForCores(p.factor, p.count);

  ReportView& report = ctx.report;
  report.clear();
  for (const std::string& line : sysinfo::nt6ReportLines(p.featureText, size)) report.add(line);
  const int seconds = sysinfo::captureSecondsNt6(size, speedConstant, p.factor, p.mhz);
  report.add(sysinfo::estimateLineNt6(seconds));
  report.add(kNt6StartLine);
  return seconds;
}

}  // namespace

int captureNt6x(const StepContext& ctx, const RunChoices& choices, ProcessorFigures& processor,
                const ProcessorGatherer& ensureProcessor) {
  const int speedConstant = placeImagex(ctx);

  ctx.ui.showProgressBar(true);
  ctx.report.setProgress(0);
  const int seconds = reportEstimate(ctx, speedConstant, processor, ensureProcessor);

  // The earlier image goes aside (back if no new image comes). One that cannot go would stand
  // under the name after a failed capture and pass for this run's: the build stops here, named,
  // and the close puts the parked script back.
  const OutputSlot wim = freeOutputName(ctx.axpeDir + R"(NT6X\NT6X.WIM)");
  if (!wim.free) ctx.ui.abort(nt6OldWimUndeletableText());
  const TreeCapture captured =
      captureTree(ctx,
                  {"NT6XCORE", nt6CaptureCommand(ctx.root, ctx.axpeDir), seconds, kNt6ElapsedPrefix,
                   SettlePause::AfterNt6x, choices.fullCapture},
                  wim);

  restoreAfterNt6Capture(ctx.root);
  if (!captured.stands || !isWimImage(wim.path)) ctx.ui.fail(nt6NoImageText());
  ctx.report.add(captured.reportLine);
  keepNewOutput(wim);
  return seconds;
}

}  // namespace keldan
