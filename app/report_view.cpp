// ReportView: Memo1 and ProgressBar1 of the window model for the build steps.
#include "app/report_view.h"

#include "app/window_model.h"
#include "platform/thread.h"

namespace keldan {

// Only a reference to the window is kept, so the window must outlive this view.
ReportView::ReportView(WindowModel& window, std::function<void()> pump)
    : window_(window), pump_(std::move(pump)) {}

void ReportView::clear() { window_.memoClear(); }
void ReportView::add(const std::string& line) { window_.memoAdd(line); }
void ReportView::setProgress(int position) { window_.setProgress(position); }

void ReportView::showInPlaceOfItems() {
  window_.setVisible("Memo1", true);
  window_.setItemListVisible(false);
}

// The callbacks capture this view, so it must outlive the sink. toolPercent stays unset here;
// captureOnWorker adds it.
WaitSink ReportView::waitSink() {
  WaitSink sink;
  sink.position = [this] { return window_.progress(); };
  sink.setPosition = [this](int position) { window_.setProgress(position); };
  sink.replaceLastLine = [this](const std::string& line) { window_.memoReplaceLast(line); };
  // With MainForm's pump, a stop request closes the run here: EndOfRun is thrown out through the
  // wait loop.
  sink.pumpMessages = pump_;
  sink.sleep = [](unsigned ms) { platform::sleepMilliseconds(ms); };
  return sink;
}

}  // namespace keldan
