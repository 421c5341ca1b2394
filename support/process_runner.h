// Runs the outside tools, tells an observer about every process started, and writes what each
// tool did into the run's log: its command line, its output line by line, and its exit code.
//
// A tool that keldan waits for is given a report file (tool_report.h) when a report folder is
// set: the runner follows it while the tool runs, hands its progress to the progress sink, and
// gives the caller the tool's last report. It decides nothing about the results. The observer,
// the log and the progress sink may be called from the worker thread; they must be thread-safe.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/tool_report.h"

#include "platform/process.h"

namespace keldan {

struct ProcessRecord {
  std::string command;
  int show = 0;
  bool waited = false;
  std::optional<int> exitCode;            // only when waited for
  std::optional<CaptureOutcome> capture;  // what a capture tool reported doing
};

// The lines the runner writes into the log.
std::string runLogLine(const std::string& commandLine);       // "run: CMD"
std::string detachedLogLine(const std::string& commandLine);  // "start, not waited for: CMD"
std::string outputLogLine(const std::string& line);           // "| LINE"
// "exit 0 after 4.2 s: imagex.exe", "exit -1: imagex.exe could not be started"; the program is
// the command line's first word without its folder.
std::string exitLogLine(int exitCode, const std::string& commandLine, double seconds);

// Splits a tool's output, as it comes in pieces, into lines ("\n", "\r\n" or a lone "\r" end
// one); empty lines are dropped.
class OutputLines {
 public:
  explicit OutputLines(std::function<void(const std::string&)> line) : line_(std::move(line)) {}
  void feed(const std::string& bytes);
  void finish();  // the last line, when it had no line end

 private:
  std::function<void(const std::string&)> line_;
  std::string pending_;
};

// Entries a tool gets in its environment besides this process's own: name, value (for our imagex
// KELDAN_FULL_CAPTURE or KELDAN_EARLIER_WIM, say). The runner adds KELDAN_REPORT itself.
using ToolEnvironment = std::vector<std::pair<std::string, std::string>>;

class ProcessRunner {
 public:
  using Observer = std::function<void(const ProcessRecord&)>;
  using LogSink = std::function<void(const std::string& line)>;
  using ProgressSink = std::function<void(const ToolProgress&)>;

  void setObserver(Observer observer) { observer_ = std::move(observer); }
  void setLog(LogSink log) { log_ = std::move(log); }
  void setProgressSink(ProgressSink sink) { progressSink_ = std::move(sink); }
  // The folder (Windows form, trailing backslash) that receives the report files of the tools
  // waited for, each removed when its tool ended; "" for none. Nothing is reported while it does
  // not exist.
  void setReportFolder(std::string folder);

  // The exit code, or -1 when the process cannot be started. `report`, when given, receives what
  // the tool reported; `environment` is added to the tool's.
  int runAndWait(const std::string& commandLine, int show, ToolReport* report = nullptr,
                 const ToolEnvironment& environment = {}) const;
  // The sibling setup program of a hand-off: waited for and logged as a tool, but outside the
  // tools' job on Windows (platform::ChildRole::Sibling), and given no report file.
  int runSibling(const std::string& commandLine, int show) const;
  // WinExec: starts without waiting; the result of the start is not used by callers.
  void startWithoutWaiting(const std::string& commandLine, int show) const;

  // The last progress the tool now running reported; nothing when it reported none.
  std::optional<ToolProgress> currentProgress() const;

 private:
  int run(const std::string& commandLine, int show, ToolReport* report,
          const ToolEnvironment& environment, platform::ChildRole role) const;
  std::string nextReportFile() const;
  void log(const std::string& line) const;
  void setCurrent(const std::optional<ToolProgress>& progress) const;

  Observer observer_;
  LogSink log_;
  ProgressSink progressSink_;
  mutable std::mutex mutex_;  // guards reportFolder_ and current_
  std::string reportFolder_;
  mutable std::optional<ToolProgress> current_;
  mutable std::atomic<unsigned> reports_{0};
};

}  // namespace keldan
