// What a headless run shows on its standard error while it runs.
//
// Live (a terminal): one status line kept at the bottom (the stage as Label1 shows it, the bar
// with its percent or the bytes the running tool reports, the elapsed time), redrawn in place and
// fitted to the terminal's width, with the report lines, dialog echoes and notes printed above it
// as they come. Plain (not a terminal): the same lines and each new stage as plain lines, no
// escape sequences, no bar, and the bytes a tool reports at most every kPlainProgressSeconds.
// Quiet: only dialog texts and errors. Thread-safe; a ticker thread keeps the elapsed time going
// in Live mode.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frontend/headless/report_follower.h"
#include "support/tool_report.h"

namespace keldan {

class TerminalView {
 public:
  enum class Mode { Live, Plain, Quiet };
  using Sink = std::function<void(const std::string&)>;
  using Clock = std::function<double()>;  // seconds since the run started
  using Columns = std::function<int()>;   // the terminal's width now; 0 when unknown

  static constexpr double kPlainProgressSeconds = 5;

  TerminalView(Mode mode, Sink sink, Clock clock, Columns columns = nullptr);
  ~TerminalView();  // stops the ticker and leaves the cursor on a fresh line

  Mode mode() const { return mode_; }
  double seconds() const { return clock_(); }  // since the run started

  // Label1's caption and visibility, ProgressBar1's position and visibility, Memo1's lines.
  void stage(const std::string& caption, bool visible);
  void bar(int position, bool visible);
  void report(const std::vector<std::string>& lines);
  // The bytes the running tool reports; forgotten when it ends (toolEnded).
  void toolProgress(const ToolProgress& progress);
  void toolEnded();

  // A line printed above the status line (also in Quiet mode when `always`).
  void line(const std::string& text, bool always = false);

  // Clears the status line and holds it while the caller talks with the user on the terminal.
  void hold();
  void resume();

  // Redraws the status line when the elapsed second changed (Live mode only).
  void tick();

  // The report lines still owed, then the result line (not in Quiet mode); the status line goes.
  void finish(const std::string& resultLine);

  // Starts redrawing once per quarter second until finish or destruction (Live mode only).
  void startTicker();

 private:
  void printLocked(const std::string& text);
  void drawLocked();
  void clearLocked();
  void stopTicker();

  const Mode mode_;
  Sink sink_;
  Clock clock_;
  Columns columns_;
  std::optional<ToolProgress> bytes_;
  double plainShownAt_ = -1;  // when the last plain progress line was printed
  std::mutex mutex_;
  std::string stage_;
  bool barShown_ = false;
  int percent_ = 0;
  long drawnSecond_ = -1;
  bool statusShown_ = false;
  bool held_ = false;
  bool finished_ = false;
  ReportFollower follower_;
  std::thread ticker_;
  std::condition_variable wake_;
  bool stopTicker_ = false;
};

}  // namespace keldan
