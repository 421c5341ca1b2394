// One PE tree's capture on the worker and the check of its image (see tree_capture.h).
#include "app/tree_capture.h"

#include "app/capture_outcome_text.h"
#include "app/capture_worker.h"
#include "platform/files.h"
#include "support/kept_image.h"
#include "support/workspace_paths.h"

namespace keldan {

// Runs one imagex capture on the worker and decides whether its image counts. The environment
// built here tells the tool about the earlier image, and captureTree then combines the exit code,
// the slot and the worker's report into one result.
ToolEnvironment captureEnvironment(const std::string& earlierSaved, bool fullCapture) {
  return {{"KELDAN_EARLIER_WIM", earlierSaved}, {"KELDAN_FULL_CAPTURE", fullCapture ? "1" : ""}};
}

TreeCapture captureTree(const StepContext& ctx, const TreeCaptureRequest& request,
                        const OutputSlot& slot) {
  const int exitCode =
      captureOnWorker(ctx, request.command, request.captureSeconds, request.progressPrefix,
                      request.settle, captureEnvironment(slot.earlier.saved, request.fullCapture));
  TreeCapture result;
  // Valid only after captureOnWorker has returned; with no report a default outcome stands in.
  result.outcome = ctx.worker.report.capture.value_or(CaptureOutcome{});
  const bool kept = result.outcome.kind == CaptureKind::Reused;
  // The kept-image comparison runs only for a Reused outcome.
  result.stands = toolOutputStands(slot, exitCode) &&
                  (!kept || isKeptEarlierImage(slot.path, slot.earlier.saved));
  result.reportLine = captureOutcomeLine(request.tree, result.outcome);
  // Without a backslash, npos + 1 wraps to 0 and the whole path is the name.
  const std::string imageName = slot.path.substr(slot.path.find_last_of('\\') + 1);
  if (result.stands) ctx.ui.tell(StoryPart::Capture, captureStoryText(imageName, result.outcome));
  return result;
}

}  // namespace keldan
