// The worker and its polling loops: the capture loop's exact arithmetic and texts against a
// recording sink, the 450 ms loop, and the done flag after a command or job, failed or not.
#include "support/wait_loops.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "support/process_runner.h"
#include "tests/platform/child_mode.h"

namespace keldan {
namespace {

// Records every call; sets the done flag after a given number of sleeps (none: never).
struct RecordingSink {
  // The loops take this flag by reference, as they would a worker's. Here the sink sets it on the
  // loop's own thread, so the number of rounds is exact and depends on no timing.
  std::atomic<bool> done{false};
  int position = 0;
  // The count of sleeps cannot be negative, so -1 matches no count and leaves the flag alone.
  int sleepsUntilDone = -1;
  std::vector<std::string> events;
  std::vector<std::string> lines;
  std::vector<int> positions;
  std::vector<unsigned> sleeps;

  // The callbacks hold a pointer to this object, so it must stay in place for as long as the
  // returned sink is used.
  WaitSink sink() {
    WaitSink s;
    s.position = [this] { return position; };
    s.setPosition = [this](int p) {
      // The value is stored as well as recorded, because the loop reads the bar back through
      // position() to work out its next step.
      position = p;
      positions.push_back(p);
      events.push_back("bar " + std::to_string(p));
    };
    s.replaceLastLine = [this](const std::string& l) {
      lines.push_back(l);
      events.push_back("line");
    };
    s.pumpMessages = [this] { events.push_back("pump"); };
    s.sleep = [this](unsigned ms) {
      sleeps.push_back(ms);
      events.push_back("sleep " + std::to_string(ms));
      if (static_cast<int>(sleeps.size()) == sleepsUntilDone) done.store(true);
    };
    return s;
  }
};

// Each round is ten sleeps of 150 ms, so the totals are 1500, 3000 and 4500 ms. Dividing by 1000
// in whole numbers gives 1, 3 and 4, which is why second 2 is skipped.
TEST(CaptureWait, CountsWholeSecondsAndAdvancesTheBarOncePerRound) {
  RecordingSink r;
  r.sleepsUntilDone = 30;  // three rounds
  captureWait(r.done, 150, "捕获03PECORE已用时 ", SettlePause::After03pe, r.sink());
  EXPECT_EQ(r.lines,
            (std::vector<std::string>{"捕获03PECORE已用时 1 秒", "捕获03PECORE已用时 3 秒",
                                      "捕获03PECORE已用时 4 秒"}));  // 1.5, 3.0, 4.5 truncated
  EXPECT_EQ(r.positions, (std::vector<int>{1, 2, 3, 100}));
  // Three rounds of ten sleeps, and one settle pause after the loop.
  ASSERT_EQ(r.sleeps.size(), 31u);
  EXPECT_EQ(r.sleeps.back(), 100u);  // the 03PE settle pause
  EXPECT_EQ(r.sleeps.front(), 150u);
  // One round: bar, then ten times sleep and pump, then the line.
  std::vector<std::string> round = {"bar 1"};
  for (int i = 0; i < 10; ++i) round.insert(round.end(), {"sleep 150", "pump"});
  round.push_back("line");
  // A round is 22 events: one bar step, ten pairs of sleep and pump, and one line.
  EXPECT_EQ(std::vector<std::string>(r.events.begin(), r.events.begin() + 22), round);
}

// Fifty sleeps make five rounds, but only the first two move the bar, to 96 and 97. The other
// three do not set it at all, and 100 comes once the loop has ended.
TEST(CaptureWait, TheBarStopsAt97UntilTheEnd) {
  RecordingSink r;
  r.position = 95;
  r.sleepsUntilDone = 50;
  captureWait(r.done, 1, "p ", SettlePause::After03pe, r.sink());
  EXPECT_EQ(r.positions, (std::vector<int>{96, 97, 100}));
  EXPECT_EQ(r.lines.back(), "p 0 秒");  // 50 ticks of 1 ms: 0.05 s
}

TEST(CaptureWait, AWorkerDoneBeforeTheFirstRoundLeavesTheFirstLine) {
  RecordingSink r;
  r.done.store(true);
  captureWait(r.done, 100, "捕获NT6XCORE已用时 ", SettlePause::AfterNt6x, r.sink());
  EXPECT_TRUE(r.lines.empty());
  EXPECT_EQ(r.events, (std::vector<std::string>{"bar 100", "pump", "sleep 500"}));  // NT6X settle
}

// The sleeps are only recorded, so a huge interval costs no time. After 70 ticks the product is
// 2,100,000,000 and still fits; after 80 it is 2,400,000,000, past 2,147,483,647, and wraps. The
// division then truncates towards zero.
TEST(CaptureWait, TheElapsedProductIs32BitSigned) {
  RecordingSink r;
  r.sleepsUntilDone = 80;  // ticks reach 80; 80 * 30,000,000 wraps to -1,894,967,296
  captureWait(r.done, 30000000, "t ", SettlePause::After03pe, r.sink());
  ASSERT_EQ(r.lines.size(), 8u);
  EXPECT_EQ(r.lines[6], "t 2100000 秒");
  EXPECT_EQ(r.lines[7], "t -1894967 秒");
}

// The order inside a round is the reverse of the capture loop's: messages are pumped before the
// sleep. Nothing follows the final 100, neither a pump nor a settle pause.
TEST(ImageWait, PumpsThenSleeps450UntilDone) {
  RecordingSink r;
  r.position = 96;
  r.sleepsUntilDone = 3;
  imageWait(r.done, r.sink());
  EXPECT_EQ(r.events, (std::vector<std::string>{"bar 97", "pump", "sleep 450", "pump", "sleep 450",
                                                "pump", "sleep 450", "bar 100"}));
  EXPECT_TRUE(r.lines.empty());
}

// Polls for about five seconds at most, so a worker that hangs fails the test instead of blocking
// it. The last load decides, so a flag set during the final sleep still counts.
bool waitFor(const std::atomic<bool>& flag) {
  for (int i = 0; i < 500 && !flag.load(std::memory_order_acquire); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return flag.load(std::memory_order_acquire);
}

// The flag starts out true, and is true again before the second start, so each wait means
// something only if startWorkerCommand clears it before returning. The records and their mutex are
// declared before the runner because the observer refers to both.
TEST(Worker, SetsDoneAfterItsCommandWhateverTheResult) {
  std::mutex guard;
  std::vector<ProcessRecord> records;
  ProcessRunner runner;
  runner.setObserver([&](const ProcessRecord& r) {
    std::lock_guard<std::mutex> lock(guard);
    records.push_back(r);
  });
  // The command runs this test program again as the child; the 3 given here is the exit code
  // expected below.
  keldan::testing::ChildMode child("echo", "", 3);
  std::atomic<bool> done{true};
  const std::string command = platform::executablePath() + " /capture";
  startWorkerCommand(runner, command, done);
  ASSERT_TRUE(waitFor(done));
  startWorkerCommand(runner, "kq9-no-such-imagex /capture", done);  // cannot start at all
  ASSERT_TRUE(waitFor(done));
  std::lock_guard<std::mutex> lock(guard);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].command, command);
  EXPECT_EQ(records[0].show, 0);
  EXPECT_TRUE(records[0].waited);
  EXPECT_EQ(records[0].exitCode, 3);
  EXPECT_EQ(records[1].exitCode, -1);
}

// An exception that left a thread's function would end the whole test program through
// std::terminate. The job's exception must therefore be stopped on the way, and the flag set all
// the same.
TEST(Worker, AJobThatThrowsStillSetsDone) {
  std::atomic<bool> done{true};
  startWorkerJob([] { throw std::runtime_error("two-part image failed"); }, done);
  EXPECT_TRUE(waitFor(done));
}

TEST(ProcessRunner, RecordsStartsWithoutWaiting) {
  std::vector<ProcessRecord> records;
  ProcessRunner runner;
  runner.setObserver([&](const ProcessRecord& r) { records.push_back(r); });
  runner.startWithoutWaiting("cmd /c RD /S /Q \"Z:\\tmp\\kq9-not-there\\\"", 0);
  // The record is checked straight after the call, with no wait, so the observer must have run
  // before startWithoutWaiting returned.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].command, "cmd /c RD /S /Q \"Z:\\tmp\\kq9-not-there\\\"");
  EXPECT_FALSE(records[0].waited);
  EXPECT_FALSE(records[0].exitCode.has_value());
}

}  // namespace
}  // namespace keldan
