// Stop requests: a real signal is recorded with 128 + its number, the running tool is stopped
// (and killed when it ignores the request), and no new tool starts once a request came.
#include "platform/stop_request.h"

#include <signal.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/process.h"

namespace keldan::platform {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct StopRequests : ::testing::Test {
  void SetUp() override {
    watchStopRequests();
    clearStopRequest();
  }
  void TearDown() override { clearStopRequest(); }
};

TEST_F(StopRequests, EachSignalIsRecordedWithItsExitCode) {
  const struct {
    int signalNumber;
    int exitCode;
  } cases[] = {{SIGINT, kStopExitInterrupt}, {SIGTERM, kStopExitTerminate}, {SIGHUP, 129}};
  for (const auto& c : cases) {
    clearStopRequest();
    EXPECT_EQ(stopRequested(), 0);
    ASSERT_EQ(::raise(c.signalNumber), 0);  // handled: the test process goes on
    EXPECT_EQ(stopRequested(), c.exitCode) << c.signalNumber;
  }
  // The first request counts.
  clearStopRequest();
  ::raise(SIGHUP);
  ::raise(SIGINT);
  EXPECT_EQ(stopRequested(), kStopExitHangUp);
}

TEST_F(StopRequests, RunningToolIsStoppedAndNothingNewStarts) {
  const auto start = Clock::now();
  std::thread signaller([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(::getpid(), SIGTERM);
  });
  const int code = runAndWait("sleep 30", kShowHidden);
  signaller.join();
  EXPECT_EQ(code, 128 + SIGTERM);
  EXPECT_LT(secondsSince(start), 5.0);
  EXPECT_EQ(runAndWait("true", kShowHidden), -1);
}

TEST_F(StopRequests, ToolThatIgnoresTheRequestIsKilledAfterTheGracePeriod) {
  const auto start = Clock::now();
  std::thread signaller([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    requestStop(kStopExitInterrupt);
  });
  // The tool (SIGTERM ignored, kept across exec) would sleep far beyond the grace period,
  // so only the kill can end it, however slowly a loaded machine starts it or polls.
  const int code = runAndWait("sh -c \"trap '' TERM; exec sleep 60\"", kShowHidden);
  signaller.join();
  EXPECT_EQ(code, 128 + SIGKILL);
  EXPECT_LT(secondsSince(start), 30.0);
  EXPECT_GE(secondsSince(start), 5.0);
}

}  // namespace
}  // namespace keldan::platform
