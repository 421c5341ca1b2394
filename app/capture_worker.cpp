// captureOnWorker: one capture on the worker thread, waited for on the window's thread.
#include "app/capture_worker.h"

#include "platform/process.h"

namespace keldan {

int captureOnWorker(const StepContext& ctx, const std::string& command, int captureSeconds,
                    const std::string& progressPrefix, SettlePause settle,
                    const ToolEnvironment& environment) {
  Worker& worker = ctx.worker;
  ctx.ui.showProgressBar(true);
  worker.command = command;
  worker.exitCode.store(-1, std::memory_order_relaxed);
  worker.report = ToolReport{};
  worker.done.store(false, std::memory_order_release);
  const ProcessRunner& runner = ctx.runner;
  startWorkerJob(
      [&runner, &worker, &environment] {
        worker.exitCode.store(
            runner.runAndWait(worker.command, platform::kShowHidden, &worker.report, environment),
            std::memory_order_relaxed);
      },
      worker.done);
  WaitSink sink = ctx.report.waitSink();
  // Our imagex reports the bytes it has written: the bar follows them (wait_loops.h).
  sink.toolPercent = [&runner]() -> std::optional<int> {
    const std::optional<ToolProgress> p = runner.currentProgress();
    if (!p || p->total == 0) return std::nullopt;
    return static_cast<int>(p->done * 100 / p->total);
  };
  captureWait(worker.done, captureSeconds, progressPrefix, settle, sink);
  // The done flag is stored (release) after the exit code and the report and was read (acquire)
  // by the wait.
  return worker.exitCode.load(std::memory_order_relaxed);
}

}  // namespace keldan
