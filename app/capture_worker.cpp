// captureOnWorker: one capture on the worker thread, waited for on the window's thread.
#include "app/capture_worker.h"

#include "app/main_form.h"

namespace keldan {

void captureOnWorker(MainForm& form, const std::string& command, const std::string& progressPrefix,
                     SettlePause settle) {
  BuildState& state = form.state();
  form.showProgressBar(true);
  state.WorkerCommand = command;
  state.WorkerDone.store(false, std::memory_order_release);
  startWorkerCommand(form.runner(), state.WorkerCommand, state.WorkerDone);
  captureWait(state.WorkerDone, state.CaptureSeconds, progressPrefix, settle, form.waitSink());
}

}  // namespace keldan
