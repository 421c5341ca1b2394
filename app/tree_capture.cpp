// One PE tree's capture on the worker and the check of its image (see tree_capture.h).
#include "app/tree_capture.h"

#include "app/capture_outcome_text.h"
#include "app/capture_worker.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "support/kept_image.h"
#include "support/workspace_paths.h"

namespace keldan {

std::vector<std::pair<std::string, std::string>> captureEnvironment(
    const std::string& earlierSaved, bool fullCapture, const std::string& reportFile) {
  return {{"KELDAN_EARLIER_WIM", earlierSaved},
          {"KELDAN_FULL_CAPTURE", fullCapture ? "1" : ""},
          {kReportVariable, reportFile}};
}

TreeCapture captureTree(const StepContext& ctx, const TreeCaptureRequest& request,
                        const OutputSlot& slot) {
  const std::string reportFile = scratchPath(ctx.root, request.tree + ".RPT");
  platform::deleteFile(reportFile);
  const auto environment = captureEnvironment(slot.earlier.saved, request.fullCapture, reportFile);
  // Set while no worker runs, for the one imagex the worker starts; gone again after it.
  for (const auto& [name, value] : environment) platform::setEnvironmentEntry(name, value);
  const int exitCode = captureOnWorker(ctx, request.command, request.captureSeconds,
                                       request.progressPrefix, request.settle);
  for (const auto& entry : environment) platform::setEnvironmentEntry(entry.first, "");

  ToolReport report;
  std::string text;
  if (platform::readFileBytes(reportFile, text)) applyReportLines(text, report);
  TreeCapture result;
  result.outcome = report.capture.value_or(CaptureOutcome{});
  const bool kept = result.outcome.kind == CaptureKind::Reused;
  result.stands = toolOutputStands(slot, exitCode) &&
                  (!kept || isKeptEarlierImage(slot.path, slot.earlier.saved));
  result.reportLine = captureOutcomeLine(request.tree, result.outcome);
  return result;
}

}  // namespace keldan
