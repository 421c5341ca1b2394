// The worker thread and the polling loops that wait for it: the capture loop with its progress
// arithmetic and elapsed-time line, and the 450 ms loop of the two-part image. The window is
// reached only through the WaitSink callbacks.
#include "support/wait_loops.h"

#include <algorithm>
#include <cstdint>

#include "platform/process.h"
#include "platform/thread.h"
#include "support/process_runner.h"
#include "support/tool_report.h"

namespace keldan {

namespace {

std::atomic<int> gRunningWorkers{0};

// Sets the done flag when the worker's job ends, however it ends; counts the running workers.
class DoneOnExit {
 public:
  explicit DoneOnExit(std::atomic<bool>& done) : done_(done) {}
  ~DoneOnExit() {
    done_.store(true, std::memory_order_release);
    gRunningWorkers.fetch_sub(1);
  }
  DoneOnExit(const DoneOnExit&) = delete;
  DoneOnExit& operator=(const DoneOnExit&) = delete;

 private:
  std::atomic<bool>& done_;
};

// The estimate's pace: 1 per round up to 97.
void advanceBar(const WaitSink& sink) {
  int position = sink.position();
  if (position <= 96) sink.setPosition(position + 1);
}

// The tool's own figure when it reports one, else the estimate's pace.
void advanceCaptureBar(const WaitSink& sink) {
  const std::optional<int> percent = sink.toolPercent ? sink.toolPercent() : std::nullopt;
  if (!percent) return advanceBar(sink);
  const int target = std::min(*percent, 97);
  if (target > sink.position()) sink.setPosition(target);
}

// The whole seconds of the elapsed line: a 32-bit signed product (wrapping as the original
// integer arithmetic does), divided in floating point and truncated.
long long elapsedSeconds(int ticks, int periodMs) {
  int32_t product =
      static_cast<int32_t>(static_cast<uint32_t>(ticks) * static_cast<uint32_t>(periodMs));
  return static_cast<long long>(product / 1000.0);
}

}  // namespace

void startWorkerCommand(const ProcessRunner& runner, const std::string& command,
                        std::atomic<bool>& done, ToolReport* report,
                        const ToolEnvironment& environment) {
  done.store(false, std::memory_order_release);
  gRunningWorkers.fetch_add(1);
  platform::startDetachedThread([&runner, command, &done, report, environment] {
    DoneOnExit mark(done);
    try {
      runner.runAndWait(command, platform::kShowHidden, report, environment);
    } catch (...) {
      // The exit code is not used; a failure still ends the wait.
    }
  });
}

void startWorkerJob(std::function<void()> job, std::atomic<bool>& done) {
  done.store(false, std::memory_order_release);
  gRunningWorkers.fetch_add(1);
  platform::startDetachedThread([job = std::move(job), &done] {
    DoneOnExit mark(done);
    try {
      job();
    } catch (...) {
      // The job's own steps report their failures; the flag is what the waiting loop needs.
    }
  });
}

bool waitForWorkers(unsigned limitMs) {
  constexpr unsigned kStepMs = 20;
  for (unsigned waited = 0; gRunningWorkers.load() > 0; waited += kStepMs) {
    if (waited >= limitMs) return false;
    platform::sleepMilliseconds(kStepMs);
  }
  return true;
}

void captureWait(const std::atomic<bool>& done, int periodMs, const std::string& prefix,
                 SettlePause settle, const WaitSink& sink) {
  const unsigned sleepMs = periodMs > 0 ? static_cast<unsigned>(periodMs) : 0;
  int ticks = 0;
  while (!done.load(std::memory_order_acquire)) {
    advanceCaptureBar(sink);
    for (int i = 0; i < 10; ++i) {
      sink.sleep(sleepMs);
      sink.pumpMessages();
    }
    ticks += 10;
    sink.replaceLastLine(prefix + std::to_string(elapsedSeconds(ticks, periodMs)) + " 秒");
  }
  sink.setPosition(100);
  if (settle == SettlePause::After03pe) {
    sink.sleep(100);
  } else {
    sink.pumpMessages();
    sink.sleep(500);
  }
}

void imageWait(const std::atomic<bool>& done, const WaitSink& sink) {
  while (!done.load(std::memory_order_acquire)) {
    advanceBar(sink);
    sink.pumpMessages();
    sink.sleep(450);
  }
  sink.setPosition(100);
}

}  // namespace keldan
