// captureOnWorker: one capture on the worker thread, waited for on the window's thread.
#include "app/capture_worker.h"

namespace keldan {

void captureOnWorker(const StepContext& ctx, const std::string& command, int captureSeconds,
                     const std::string& progressPrefix, SettlePause settle) {
  Worker& worker = ctx.worker;
  ctx.ui.showProgressBar(true);
  worker.command = command;
  worker.done.store(false, std::memory_order_release);
  startWorkerCommand(ctx.runner, worker.command, worker.done);
  captureWait(worker.done, captureSeconds, progressPrefix, settle, ctx.report.waitSink());
}

}  // namespace keldan
