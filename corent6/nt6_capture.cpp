// The NT6 capture step: imagex choice, estimate and report, the capture, the restores.
#include "corent6/nt6_capture.h"

#include <string>

#include "app/capture_worker.h"
#include "app/main_form.h"
#include "corent6/nt6_capture_plan.h"
#include "corent6/nt6_restore.h"
#include "platform/files.h"
#include "support/fileops.h"
#include "support/wait_loops.h"
#include "support/wim_image.h"
#include "support/workspace_paths.h"
#include "sysinfo/capture_estimate.h"
#include "sysinfo/windows_version.h"

namespace keldan {

namespace {

// Places the imagex 6.2 build, replacing the 2003 PE's build; the speed constant of the estimate.
int placeImagex(MainForm& form, const std::string& root) {
  const std::string imagex = scratchPath(root, "imagex.exe");
  if (platform::fileExists(imagex)) platform::deleteFile(imagex);
  const Nt6Imagex choice = nt6ImagexFor(sysinfo::is64BitWindows());
  unpackOrRestore(form, choice.resource, imagex);
  return choice.speedConstant;
}

// The report lines and the estimate; adjusts ProcessorFactor for the cores. The tree is measured
// here, not taken from the core-size check: the script step has added files since then.
void reportEstimate(MainForm& form, const std::string& root, int speedConstant,
                    const ProcessorGatherer& ensureProcessor) {
  BuildState& s = form.state();
  if (!s.processor.known && ensureProcessor) ensureProcessor(form);
  const uint64_t size = platform::folderTreeSize(root + "NT6XCORE");
  s.ProcessorFactor = sysinfo::adjustFactorForCores(s.ProcessorFactor, s.processor.count);

  WindowModel& w = form.window();
  w.memoClear();
  for (const std::string& line : sysinfo::nt6ReportLines(s.processor.featureText, size))
    w.memoAdd(line);
  s.CaptureSeconds =
      sysinfo::captureSecondsNt6(size, speedConstant, s.ProcessorFactor, s.processor.mhz);
  w.memoAdd(sysinfo::estimateLineNt6(s.CaptureSeconds));
  w.memoAdd(kNt6StartLine);
}

}  // namespace

void captureNt6x(MainForm& form, const ProcessorGatherer& ensureProcessor) {
  const std::string root = form.workRoot();
  BuildState& s = form.state();
  const int speedConstant = placeImagex(form, root);

  form.showProgressBar(true);
  form.window().setProgress(0);
  reportEstimate(form, root, speedConstant, ensureProcessor);

  const std::string wim = s.AxpeDir + R"(NT6X\NT6X.WIM)";
  const SetAside oldWim = setAsideForReplacement(wim);  // back if no new image comes
  captureOnWorker(form, nt6CaptureCommand(root, s.AxpeDir), kNt6ElapsedPrefix,
                  SettlePause::AfterNt6x);

  restoreAfterNt6Capture(root);
  if (!isWimImage(wim)) form.fail(nt6NoImageText());
  keepReplacement(oldWim);
}

}  // namespace keldan
