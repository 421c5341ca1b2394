// The machine report step on a main window: what it writes into Memo1 and leaves in the state,
// checked against this machine's own answers.
#include <gtest/gtest.h>

#include "core03/machine_report_step.h"
#include "platform/sysfacts.h"
#include "support/ascii_text.h"
#include "sysinfo/capture_estimate.h"
#include "sysinfo/cpu_info.h"
#include "sysinfo/report_text.h"
#include "sysinfo/windows_version.h"
#include "tests/common/form_kit.h"

namespace keldan {
namespace {

// Runs the machine report step on a form and compares the memo and the state with what the sysinfo
// and platform functions answer when the test calls them itself, so the expectations follow the
// machine. Each test gets its own workspace, front end and form, built in that order because
// makeForm needs the first two. machineReport fills the processor data and returns the capture
// estimate, while ensureProcessorData fills the data without touching the memo and leaves it alone
// once it is marked known.
class MachineReportStep : public ::testing::Test {
 protected:
  testkit::TempWorkspace ws;
  testkit::RecordingFrontEnd frontEnd;
  std::unique_ptr<MainForm> form = testkit::makeForm(frontEnd, ws);
};

TEST_F(MachineReportStep, WritesTheReportAndLeavesTheFigures) {
  BuildState& state = form->state();
  state.sizes.size03pe = 300ull * 1048576;
  state.sizes.freeBytes = 13249974108;  // 12.34 GiB
  // The report must replace this line: afterwards memo[0] is the processor line and the memo holds
  // exactly 11 lines.
  form->window().memoAdd("earlier line");

  state.CaptureSeconds = machineReport(form->stepContext(), state.sizes, state.processor);

  const auto& memo = form->window().memoLines();
  ASSERT_EQ(memo.size(), 11u);
  const std::string count = std::to_string(platform::processorCount());
  // The clock speed comes from the state, not from a second reading, so the text is compared with
  // the very figure the step stored.
  EXPECT_EQ(memo[0], trimControls(sysinfo::cpuBrandString()) + "@" +
                         std::to_string(state.processor.mhz) + "MHz，" + count + "核心");
  std::string system;  // the real Windows name on Windows, the host's own name elsewhere
  sysinfo::windowsVersionName(system);
  EXPECT_EQ(memo[1], system);
  // Memory use changes from moment to moment, so only the start of the line is compared; rfind
  // with position 0 is a starts-with test. The free space is fixed by the state: 13249974108 bytes
  // print as 12.3GB.
  EXPECT_EQ(memo[2].rfind("内存使用：", 0), 0u) << memo[2];
  EXPECT_NE(memo[2].find("%；  " + form->workRoot().substr(0, 1) + "盘可用空间：12.3GB；"),
            std::string::npos)
      << memo[2];
  EXPECT_EQ(memo[3].rfind("物理内存：", 0), 0u);
  EXPECT_EQ(memo[8].rfind("可用虚拟内存：", 0), 0u);
  EXPECT_EQ(memo[9], "03PECORE大小：300.0MB");
  EXPECT_EQ(memo[10], "捕获03PECORE约耗时 " + std::to_string(state.CaptureSeconds) + " 秒");

  std::string vendor;
  sysinfo::cpuVendorName(vendor);
  EXPECT_TRUE(state.processor.known);
  EXPECT_EQ(state.processor.count, platform::processorCount());
  EXPECT_EQ(state.processor.featureText, trimControls(sysinfo::cpuFeatureList()));
  EXPECT_DOUBLE_EQ(
      state.processor.factor,
      sysinfo::processorFactor(vendor, state.processor.featureText, sysinfo::cpuBrandString()));
  EXPECT_EQ(state.CaptureSeconds,
            sysinfo::captureSeconds03pe(vendor, state.processor.factor, state.sizes.size03pe,
                                        platform::is64BitHost(), state.processor.mhz));
}

TEST_F(MachineReportStep, ProcessorDataWithoutReport) {
  BuildState& state = form->state();
  // A copy, not a reference: a reference would compare the memo with itself at the end.
  const auto memoBefore = form->window().memoLines();

  ensureProcessorData(state.processor);

  EXPECT_TRUE(state.processor.known);
  EXPECT_EQ(state.processor.count, platform::processorCount());
  EXPECT_EQ(state.processor.featureText, trimControls(sysinfo::cpuFeatureList()));
  EXPECT_GT(state.processor.factor, 0.0);
  EXPECT_EQ(form->window().memoLines(), memoBefore);
}

TEST_F(MachineReportStep, KnownProcessorDataIsKept) {
  BuildState& state = form->state();
  // With known set, the made-up figures below must survive; a fresh reading would overwrite them.
  state.processor.known = true;
  state.processor.mhz = 1234;
  state.processor.count = 3;
  state.processor.featureText = "MMX";
  state.processor.factor = 0.75;

  ensureProcessorData(state.processor);

  EXPECT_EQ(state.processor.mhz, 1234);
  EXPECT_EQ(state.processor.count, 3u);
  EXPECT_EQ(state.processor.featureText, "MMX");
  EXPECT_DOUBLE_EQ(state.processor.factor, 0.75);
}

}  // namespace
}  // namespace keldan
