// The capture-time estimates of the 2003 PE and the NT6 PE, and the NT6 report lines.
#include <gtest/gtest.h>

#include "support/byte_units.h"
#include "sysinfo/capture_estimate.h"

namespace keldan::sysinfo {
namespace {

// Fractions of a second are dropped, not rounded: 542.73 gives 542. Time grows with the size and
// falls with factor times clock, so the two large Intel rows check each other: 36.003 * (6144 /
// 300) * (1.31 * 2933) / (1.45 * 3600) is 542.73. The scale also depends on the vendor, so a row
// cannot be moved to another vendor with its seconds unchanged.
TEST(CaptureSeconds03pe, Table) {
  struct Case {
    const char* vendor;
    double factor;
    uint64_t size;
    bool is64;
    int mhz;
    int seconds;
  } cases[] = {
      {"Intel", 1.31, 300 * kMiB, false, 2933, 36},        // the worked example, 36.003
      {"Intel", 1.31, 300 * kMiB, true, 2933, 32},         // 10/11 of it, 32.73
      {"AMD", 0.98 * 1.09, 700 * kMiB, false, 3200, 108},  // 108.31
      {"AMD", 0.98 * 1.09, 700 * kMiB, true, 3200, 98},    // 98.47
      {"", 0.4, 100 * kMiB, false, 1000, 135},             // B = 120; 135.62
      {"Cyrix", 0.4, 100 * kMiB, true, 1000, 123},
      {"Intel", 1.45, 6 * 1024 * kMiB, false, 3600, 542},  // beyond 4 GiB; 542.73
      {"Intel", 1.45, 6 * 1024 * kMiB, true, 3600, 493},
      {"Intel", 1.31, 0, false, 2933, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(captureSeconds03pe(c.vendor, c.factor, c.size, c.is64, c.mhz), c.seconds)
        << c.vendor << " " << c.size << " " << c.is64;
}

// Clock and factor both divide, so a zero in either one yields the fixed default. A zero size is
// different: it is a valid input and gives 0 seconds in the table above.
TEST(CaptureSeconds03pe, ZeroClockOrFactorGivesTheDefault) {
  EXPECT_EQ(captureSeconds03pe("Intel", 1.31, 300 * kMiB, false, 0), kDefaultCaptureSeconds);
  EXPECT_EQ(captureSeconds03pe("AMD", 0.0, 300 * kMiB, true, 3000), kDefaultCaptureSeconds);
}

// The gain per core shrinks in steps: 0.81 each for 3 and 4 cores, 0.78 for 5 and 6, 0.75 for 7
// and 8, 0.7 for 9 to 12. From 13 cores on it is a flat 8.5, where 13 * 0.7 would have given 9.1.
// A count of 0 also gets 8.5.
TEST(AdjustFactorForCores, CoreCountRows) {
  struct Case {
    unsigned n;
    double multiplier;
  } cases[] = {
      {1, 1.0},      {2, 1.68},     {3, 3 * 0.81}, {4, 4 * 0.81}, {5, 5 * 0.78},
      {6, 6 * 0.78}, {7, 7 * 0.75}, {8, 8 * 0.75}, {9, 9 * 0.7},  {12, 8.4},
      {13, 8.5},     {16, 8.5},     {64, 8.5},     {0, 8.5},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(adjustFactorForCores(1.0, c.n), c.multiplier) << c.n;
    EXPECT_NEAR(adjustFactorForCores(1.31, c.n), 1.31 * c.multiplier, 1e-12) << c.n;
  }
}

TEST(Nt6ReportLines, SizeLineAndBlankLines) {
  EXPECT_EQ(nt6ReportLines("FPU TSC MMX SSE SSE2  SSSE3 SSE3", 851905085),  // 812.44 MiB
            (std::vector<std::string>{"CPU指令集：FPU TSC MMX SSE SSE2  SSSE3 SSE3", "", "",
                                      "NT6XCORE大小：812.4MB", ""}));
  EXPECT_EQ(nt6ReportLines("", 0),
            (std::vector<std::string>{"CPU指令集：", "", "", "NT6XCORE大小：0.0MB", ""}));
}

// The limit applies to the feature text without its label: 227 characters still get the second
// blank line, 228 do not.
TEST(Nt6ReportLines, SecondBlankOnlyBelow228Characters) {
  struct Case {
    size_t length;
    size_t lines;
  } cases[] = {{227, 5}, {228, 4}, {300, 4}};
  for (const Case& c : cases) {
    const std::string text(c.length, 'X');
    const auto lines = nt6ReportLines(text, 10 * kMiB);
    ASSERT_EQ(lines.size(), c.lines) << c.length;
    EXPECT_EQ(lines[0], "CPU指令集：" + text);
    // Counted from the end, because the size line moves from index 3 to index 2 when the second
    // blank is left out.
    EXPECT_EQ(lines[c.lines - 2], "NT6XCORE大小：10.0MB");
    EXPECT_EQ(lines.back(), "");
  }
}

// No vendor is passed here, and the speed acts as a percentage that divides the time: 29.378 * 100
// / 115 is 25.546. The fraction is dropped again. The factor arrives with the core multiplier
// already in it, as in 1.31 * 8 * 0.75 for eight cores.
TEST(CaptureSecondsNt6, Table) {
  struct Case {
    uint64_t size;
    int speed;
    double factor;
    int mhz;
    int seconds;
  } cases[] = {
      {851905085, 100, 1.31 * 8 * 0.75, 2933, 29},  // 29.378
      {851905085, 115, 1.31 * 8 * 0.75, 2933, 25},  // 25.546
      {3072 * kMiB, 115, 0.4, 1200, 4639},
      {3072 * kMiB, 100, 1.45 * 8.5, 4000, 51},
  };
  for (const Case& c : cases)
    EXPECT_EQ(captureSecondsNt6(c.size, c.speed, c.factor, c.mhz), c.seconds) << c.size;
}

// The speed is a third divisor here, so a zero speed must lead to the default as well.
TEST(CaptureSecondsNt6, ZeroInputsGiveTheDefault) {
  EXPECT_EQ(captureSecondsNt6(851905085, 100, 1.31, 0), kDefaultCaptureSeconds);
  EXPECT_EQ(captureSecondsNt6(851905085, 100, 0.0, 2933), kDefaultCaptureSeconds);
  EXPECT_EQ(captureSecondsNt6(851905085, 0, 1.31, 2933), kDefaultCaptureSeconds);
}

TEST(EstimateLines, Texts) {
  EXPECT_EQ(estimateLine03pe(36), "捕获03PECORE约耗时 36 秒");
  EXPECT_EQ(estimateLineNt6(0), "捕获NT6XCORE约耗时 0 秒");
  EXPECT_EQ(estimateLineNt6(4639), "捕获NT6XCORE约耗时 4639 秒");
}

}  // namespace
}  // namespace keldan::sysinfo
