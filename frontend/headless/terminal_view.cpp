// TerminalView: the status line drawn with a carriage return and "erase to end of line", line
// wrapping switched off while it is drawn so that a long line is cut rather than wrapped.
#include "frontend/headless/terminal_view.h"

#include <chrono>

#include "frontend/headless/terminal_text.h"

namespace keldan {

namespace {

// Turns changes in the run's state into terminal writes. Updates of the stage, bar and tool bytes
// store the new figure and redraw the status line, while printed text clears that line, goes out
// and has it drawn again below. Callers and the ticker thread share this state under mutex_, which
// the helpers ending in Locked expect to be held already. The sink, clock and width callbacks can
// run under that mutex, so they must not call back into a method that locks it.
constexpr const char* kClearLine = "\r\033[K";
constexpr const char* kWrapOff = "\033[?7l";
constexpr const char* kWrapOn = "\033[?7h";

}  // namespace

TerminalView::TerminalView(Mode mode, Sink sink, Clock clock, Columns columns)
    : mode_(mode), sink_(std::move(sink)), clock_(std::move(clock)), columns_(std::move(columns)) {}

TerminalView::~TerminalView() {
  stopTicker();
  std::lock_guard<std::mutex> lock(mutex_);
  clearLocked();
}

void TerminalView::stage(const std::string& caption, bool visible) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string now = visible ? caption : std::string();
  if (now == stage_) return;
  stage_ = now;
  if (mode_ == Mode::Plain && !stage_.empty()) printLocked(stage_);
  drawLocked();
}

void TerminalView::toolProgress(const ToolProgress& progress) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (bytes_ && *bytes_ == progress) return;
  bytes_ = progress;
  if (mode_ == Mode::Plain) {
    const double now = clock_();
    // A negative plainShownAt_ means that nothing was printed yet, so the first figure appears at
    // once. After one at 3 seconds the next waits until 8. toolEnded() does not reset this, so the
    // gap also spans two tools.
    if (plainShownAt_ < 0 || now - plainShownAt_ >= kPlainProgressSeconds) {
      plainShownAt_ = now;
      printLocked(plainProgressLine(stage_, progress, now));
    }
  }
  drawLocked();
}

void TerminalView::toolEnded() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!bytes_) return;
  bytes_.reset();
  drawLocked();
}

void TerminalView::bar(int position, bool visible) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (position == percent_ && visible == barShown_) return;
  percent_ = position;
  barShown_ = visible;
  drawLocked();
}

void TerminalView::report(const std::vector<std::string>& lines) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const std::string& l : follower_.follow(lines))
    if (mode_ != Mode::Quiet) printLocked(l);
}

void TerminalView::line(const std::string& text, bool always) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (mode_ != Mode::Quiet || always) printLocked(text);
}

// While held, figures are still stored and lines still printed, but no status line is drawn;
// resume() shows the latest state.
void TerminalView::hold() {
  std::lock_guard<std::mutex> lock(mutex_);
  clearLocked();
  held_ = true;
}

void TerminalView::resume() {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = false;
  drawLocked();
}

void TerminalView::tick() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (static_cast<long>(clock_()) != drawnSecond_) drawLocked();
}

void TerminalView::finish(const std::string& resultLine) {
  stopTicker();
  std::lock_guard<std::mutex> lock(mutex_);
  if (finished_) return;
  // The owed lines must go out before finished_ is set, because printLocked() drops everything
  // after that.
  for (const std::string& l : follower_.finish())
    if (mode_ != Mode::Quiet) printLocked(l);
  clearLocked();
  finished_ = true;
  if (mode_ != Mode::Quiet && !resultLine.empty()) sink_(resultLine + "\n");
}

void TerminalView::startTicker() {
  if (mode_ != Mode::Live || ticker_.joinable()) return;
  ticker_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopTicker_) {
      // The wait releases mutex_, so other threads can update the view meanwhile. An early wake-up
      // does no harm, as the line is redrawn only when the whole second differs.
      wake_.wait_for(lock, std::chrono::milliseconds(250));
      if (!stopTicker_ && static_cast<long>(clock_()) != drawnSecond_) drawLocked();
    }
  });
}

// Call this without holding mutex_: the ticker needs it to see the flag and leave, so join() would
// otherwise wait for ever.
void TerminalView::stopTicker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopTicker_ = true;
  }
  wake_.notify_all();
  if (ticker_.joinable()) ticker_.join();
}

void TerminalView::printLocked(const std::string& text) {
  if (finished_) return;
  clearLocked();
  sink_(terminalText(text) + "\n");
  drawLocked();
}

void TerminalView::drawLocked() {
  if (mode_ != Mode::Live || held_ || finished_) return;
  const double seconds = clock_();
  drawnSecond_ = static_cast<long>(seconds);
  const StatusFigures figures{stage_, barShown_, percent_, bytes_, seconds};
  const int columns = columns_ ? columns_() : 0;
  // A line cut to the known width cannot wrap; only a terminal of unknown width is told not to
  // wrap it (a console that knows no such sequence, as Wine's, drops what follows it).
  const bool guard = columns <= 0;
  // Overwrites the old line first and erases only what is left of it to the right.
  sink_(std::string("\r") + (guard ? kWrapOff : "") + statusLine(figures, columns) + "\033[K" +
        (guard ? kWrapOn : ""));
  statusShown_ = true;
}

void TerminalView::clearLocked() {
  // Without a drawn line nothing is written, which keeps escape sequences out of Plain and Quiet
  // output.
  if (!statusShown_) return;
  sink_(kClearLine);
  statusShown_ = false;
}

}  // namespace keldan
