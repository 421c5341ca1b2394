// The worker thread and the two polling loops that wait for it while the window stays alive.
//
// These loops know nothing of the window: they take a small sink of callbacks that advance the
// bar, replace the last report line, handle pending messages and sleep.
#pragma once
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace keldan {

class ProcessRunner;
struct ToolReport;
using ToolEnvironment = std::vector<std::pair<std::string, std::string>>;

struct WaitSink {
  std::function<int()> position;  // ProgressBar1's position
  std::function<void(int)> setPosition;
  std::function<void(const std::string&)> replaceLastLine;  // delete Memo1's last line, add this
  std::function<void()> pumpMessages;
  std::function<void(unsigned)> sleep;  // milliseconds
  // The running tool's own progress in percent when it reports one (tool_report.h), else
  // nothing; may be left empty.
  std::function<std::optional<int>()> toolPercent;
};

// The worker: runs `command` hidden and waits, then sets `done` (release), whatever the result.
// Started on a detached thread; `command` must not change while it runs. `report`, when given,
// receives what the tool reported, before `done` is set; `environment` is added to the tool's.
void startWorkerCommand(const ProcessRunner& runner, const std::string& command,
                        std::atomic<bool>& done, ToolReport* report = nullptr,
                        const ToolEnvironment& environment = {});

// Runs `job` on a detached thread and sets `done` after it, also when it throws.
void startWorkerJob(std::function<void()> job, std::atomic<bool>& done);

// Waits until no worker started here is running any more (its tool ended, its moves done);
// false when one still runs after limitMs. The close after a stop request uses it, so that the
// restore never races a worker's file moves.
bool waitForWorkers(unsigned limitMs);

enum class SettlePause { After03pe, AfterNt6x };

// The capture form of the polling loop, with the exact arithmetic of the capture progress:
// per round the bar gains 1 while at most 96, ten sleeps of periodMs each followed by message
// handling, ticks += 10, and the last memo line becomes prefix + (ticks * periodMs / 1000) + " 秒".
// Afterwards the bar is 100 and the settle pause follows (03PE: 100 ms; NT6X: messages, 500 ms).
// A tool that reports its own progress (sink.toolPercent) moves the bar instead, each round, up
// to that percent and never past 97 or backwards; the rounds, texts and pauses stay as they are.
void captureWait(const std::atomic<bool>& done, int periodMs, const std::string& prefix,
                 SettlePause settle, const WaitSink& sink);

// The two-part image form: while not done, the bar gains 1 while at most 96, messages are
// handled, then 450 ms of sleep; afterwards the bar is 100.
void imageWait(const std::atomic<bool>& done, const WaitSink& sink);

}  // namespace keldan
