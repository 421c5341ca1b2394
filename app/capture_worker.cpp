// captureOnWorker: one capture on the worker thread, waited for on the window's thread.
#include "app/capture_worker.h"

#include "platform/process.h"

namespace keldan {

int captureOnWorker(const StepContext& ctx, const std::string& command, int captureSeconds,
                    const std::string& progressPrefix, SettlePause settle) {
  Worker& worker = ctx.worker;
  ctx.ui.showProgressBar(true);
  worker.command = command;
  worker.exitCode.store(-1, std::memory_order_relaxed);
  worker.done.store(false, std::memory_order_release);
  const ProcessRunner& runner = ctx.runner;
  startWorkerJob(
      [&runner, &worker] {
        worker.exitCode.store(runner.runAndWait(worker.command, platform::kShowHidden),
                              std::memory_order_relaxed);
      },
      worker.done);
  captureWait(worker.done, captureSeconds, progressPrefix, settle, ctx.report.waitSink());
  // The done flag is stored (release) after the exit code and was read (acquire) by the wait.
  return worker.exitCode.load(std::memory_order_relaxed);
}

}  // namespace keldan
