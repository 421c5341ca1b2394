// Runs the outside tools and tells an observer about every process started.
//
// A thin layer over platform/process.h: the front end's transcript watches it. The observer may
// be called from the worker thread; it must be thread-safe.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/process.h"

namespace keldan {

struct ProcessRecord {
  std::string command;
  int show = 0;
  bool waited = false;
  std::optional<int> exitCode;  // only when waited for
};

class ProcessRunner {
 public:
  using Observer = std::function<void(const ProcessRecord&)>;

  void setObserver(Observer observer) { observer_ = std::move(observer); }

  // The exit code, or -1 when the process cannot be started. A tool by default; the sibling
  // program of a hand-off runs as ChildRole::Sibling (platform/process.h).
  int runAndWait(const std::string& commandLine, int show,
                 platform::ChildRole role = platform::ChildRole::Tool) const;
  // WinExec: starts without waiting; the result of the start is not used by callers.
  void startWithoutWaiting(const std::string& commandLine, int show) const;

 private:
  Observer observer_;
};

}  // namespace keldan
