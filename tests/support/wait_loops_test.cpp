// The worker and its polling loops: the capture loop's exact arithmetic and texts against a
// recording sink, the 450 ms loop, and the done flag after a command or job, failed or not.
#include "support/wait_loops.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/files.h"
#include "support/process_runner.h"
#include "support/tool_report.h"
#include "tests/common/workspace.h"
#include "tests/platform/child_mode.h"

namespace keldan {
namespace {

// Records every call; sets the done flag after a given number of sleeps (none: never).
struct RecordingSink {
  std::atomic<bool> done{false};
  int position = 0;
  int sleepsUntilDone = -1;
  std::vector<std::string> events;
  std::vector<std::string> lines;
  std::vector<int> positions;
  std::vector<unsigned> sleeps;

  WaitSink sink() {
    WaitSink s;
    s.position = [this] { return position; };
    s.setPosition = [this](int p) {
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

TEST(CaptureWait, CountsWholeSecondsAndAdvancesTheBarOncePerRound) {
  RecordingSink r;
  r.sleepsUntilDone = 30;  // three rounds
  captureWait(r.done, 150, "捕获03PECORE已用时 ", SettlePause::After03pe, r.sink());
  EXPECT_EQ(r.lines,
            (std::vector<std::string>{"捕获03PECORE已用时 1 秒", "捕获03PECORE已用时 3 秒",
                                      "捕获03PECORE已用时 4 秒"}));  // 1.5, 3.0, 4.5 truncated
  EXPECT_EQ(r.positions, (std::vector<int>{1, 2, 3, 100}));
  ASSERT_EQ(r.sleeps.size(), 31u);
  EXPECT_EQ(r.sleeps.back(), 100u);  // the 03PE settle pause
  EXPECT_EQ(r.sleeps.front(), 150u);
  // One round: bar, then ten times sleep and pump, then the line.
  std::vector<std::string> round = {"bar 1"};
  for (int i = 0; i < 10; ++i) round.insert(round.end(), {"sleep 150", "pump"});
  round.push_back("line");
  EXPECT_EQ(std::vector<std::string>(r.events.begin(), r.events.begin() + 22), round);
}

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

TEST(CaptureWait, TheElapsedProductIs32BitSigned) {
  RecordingSink r;
  r.sleepsUntilDone = 80;  // ticks reach 80; 80 * 30,000,000 wraps to -1,894,967,296
  captureWait(r.done, 30000000, "t ", SettlePause::After03pe, r.sink());
  ASSERT_EQ(r.lines.size(), 8u);
  EXPECT_EQ(r.lines[6], "t 2100000 秒");
  EXPECT_EQ(r.lines[7], "t -1894967 秒");
}

TEST(ImageWait, PumpsThenSleeps450UntilDone) {
  RecordingSink r;
  r.position = 96;
  r.sleepsUntilDone = 3;
  imageWait(r.done, r.sink());
  EXPECT_EQ(r.events, (std::vector<std::string>{"bar 97", "pump", "sleep 450", "pump", "sleep 450",
                                                "pump", "sleep 450", "bar 100"}));
  EXPECT_TRUE(r.lines.empty());
}

bool waitFor(const std::atomic<bool>& flag) {
  for (int i = 0; i < 500 && !flag.load(std::memory_order_acquire); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return flag.load(std::memory_order_acquire);
}

TEST(Worker, SetsDoneAfterItsCommandWhateverTheResult) {
  std::mutex guard;
  std::vector<ProcessRecord> records;
  ProcessRunner runner;
  runner.setObserver([&](const ProcessRecord& r) {
    std::lock_guard<std::mutex> lock(guard);
    records.push_back(r);
  });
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

TEST(Worker, AJobThatThrowsStillSetsDone) {
  std::atomic<bool> done{true};
  startWorkerJob([] { throw std::runtime_error("two-part image failed"); }, done);
  EXPECT_TRUE(waitFor(done));
}

// A tool that reports: the bar follows its bytes (never past 97 while it runs), the rounds and
// texts stay those of the estimate.
TEST(CaptureWait, TheToolsOwnFigureMovesTheBar) {
  RecordingSink r;
  r.sleepsUntilDone = 40;  // four rounds
  const std::vector<std::optional<int>> figures = {std::nullopt, 30, 20, 100};
  size_t round = 0;
  WaitSink s = r.sink();
  s.toolPercent = [&] { return figures[std::min(round++, figures.size() - 1)]; };
  captureWait(r.done, 10, "x ", SettlePause::After03pe, s);
  // None yet: the estimate's step; then 30; 20 does not move it back; 100 stops at 97.
  EXPECT_EQ(r.positions, (std::vector<int>{1, 30, 97, 100}));
  EXPECT_EQ(r.lines.size(), 4u);
}

// A waited tool: its command line, its output line by line and its exit code in the log, its
// report followed while it runs and handed to the caller at its end.
TEST(ProcessRunner, LogsTheToolAndFollowsItsReport) {
  testkit::TempWorkspace ws;
  const std::string folder = ws.winPath("");
  std::mutex guard;
  std::vector<std::string> log;
  std::vector<ToolProgress> seen;
  std::vector<ProcessRecord> records;
  ProcessRunner runner;
  runner.setLog([&](const std::string& l) {
    std::lock_guard<std::mutex> lock(guard);
    log.push_back(l);
  });
  runner.setProgressSink([&](const ToolProgress& p) { seen.push_back(p); });
  runner.setObserver([&](const ProcessRecord& r) { records.push_back(r); });
  runner.setReportFolder(folder);
  keldan::testing::ChildMode child("report", "", 5);
  const std::string command = platform::executablePath() + " /capture x";
  ToolReport report;
  EXPECT_EQ(runner.runAndWait(command, 0, &report), 5);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "run: " + command);
  EXPECT_EQ(log[1], "| starting");
  EXPECT_EQ(log[2], "| a warning");
  EXPECT_EQ(log[3].rfind("exit 5 after ", 0), 0u) << log[3];
  ASSERT_TRUE(report.progress.has_value());
  EXPECT_EQ(*report.progress, (ToolProgress{4194304, 4194304}));
  EXPECT_EQ(report.capture, (CaptureOutcome{CaptureKind::Updated, 3, 1000}));
  // The first figure came while the tool ran, the last one at its end.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (ToolProgress{1048576, 4194304}));
  EXPECT_FALSE(runner.currentProgress().has_value());  // the tool has ended
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].capture, report.capture);
  // The report file is gone; a folder that does not exist gets none.
  EXPECT_TRUE(platform::folderEntries(folder).empty() ||
              std::none_of(platform::folderEntries(folder).begin(),
                           platform::folderEntries(folder).end(),
                           [](const std::string& n) { return n.rfind("KELDAN", 0) == 0; }));
  runner.setReportFolder(folder + "kq9-not-there\\");
  ToolReport none;
  EXPECT_EQ(runner.runAndWait(command, 0, &none), 5);
  EXPECT_FALSE(none.progress.has_value());
  EXPECT_EQ(runner.runAndWait("kq9-no-such-tool", 0), -1);
  EXPECT_EQ(log.back(), "exit -1: kq9-no-such-tool could not be started");
}

TEST(ProcessRunner, TheLinesOfALog) {
  EXPECT_EQ(runLogLine("a b"), "run: a b");
  EXPECT_EQ(detachedLogLine("cmd /c RD"), "start, not waited for: cmd /c RD");
  EXPECT_EQ(exitLogLine(0, "\"Z:\\W\\QIMPETEMP\\imagex.exe\" /capture", 4.25),
            "exit 0 after 4.2 s: imagex.exe");
  EXPECT_EQ(exitLogLine(-1, "Cmd /c x", 0), "exit -1: Cmd could not be started");
  std::vector<std::string> lines;
  OutputLines split([&](const std::string& l) { lines.push_back(l); });
  split.feed("one\r\ntw");
  split.feed("o\n\nthree\rfour");
  split.finish();
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));
}

TEST(ToolReport, LinesAreReadWholeAndUnknownOnesPassedOver) {
  const struct {
    std::string text;
    size_t taken;
    std::optional<ToolProgress> progress;
    std::optional<CaptureOutcome> capture;
  } kCases[] = {
      {"progress 5 10\n", 14, ToolProgress{5, 10}, std::nullopt},
      {"progress 5 10\nprogress 7 10\r\n", 29, ToolProgress{7, 10}, std::nullopt},
      {"progress 5 10\nprogress 9 1", 14, ToolProgress{5, 10}, std::nullopt},  // a half line waits
      {"capture reused 0 0\n", 19, std::nullopt, CaptureOutcome{CaptureKind::Reused, 0, 0}},
      {"capture captured 12 34567\nwhatever comes\n", 41, std::nullopt,
       CaptureOutcome{CaptureKind::Captured, 12, 34567}},
      {"capture renamed 1 2\nprogress -1 5\nprogress 1 2 3\nprogress 99999999999999999999 1\n", 81,
       std::nullopt, std::nullopt},
  };
  for (const auto& c : kCases) {
    ToolReport report;
    EXPECT_EQ(applyReportLines(c.text, report), c.taken) << c.text;
    EXPECT_EQ(report.progress.has_value(), c.progress.has_value()) << c.text;
    if (c.progress && report.progress) {
      EXPECT_EQ(*report.progress, *c.progress) << c.text;
    }
    EXPECT_EQ(report.capture, c.capture) << c.text;
  }
}

TEST(ProcessRunner, RecordsStartsWithoutWaiting) {
  std::vector<ProcessRecord> records;
  ProcessRunner runner;
  runner.setObserver([&](const ProcessRecord& r) { records.push_back(r); });
  runner.startWithoutWaiting("cmd /c RD /S /Q \"Z:\\tmp\\kq9-not-there\\\"", 0);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].command, "cmd /c RD /S /Q \"Z:\\tmp\\kq9-not-there\\\"");
  EXPECT_FALSE(records[0].waited);
  EXPECT_FALSE(records[0].exitCode.has_value());
}

}  // namespace
}  // namespace keldan
