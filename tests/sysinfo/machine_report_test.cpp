// The machine report lines and their figures.
#include <gtest/gtest.h>

#include "sysinfo/machine_report.h"
#include "sysinfo/report_text.h"

namespace keldan::sysinfo {
namespace {

// Unlike the clock arithmetic, exact halves go up here. Rounding must carry into the whole part,
// as when 9.96 becomes 10.0, and the largest 64-bit value must not wrap, which multiplying the
// bytes by ten in 64 bits would do.
TEST(ReportText, OneDecimal) {
  struct Case {
    uint64_t bytes, unit;
    const char* text;
  } cases[] = {
      {0, kMiB, "0.0"},
      {851905085, kMiB, "812.4"},   // 812.44 MiB
      {13249974108, kGiB, "12.3"},  // 12.34 GiB
      {13261071974, kGiB, "12.4"},  // 12.3503 GiB
      {kGiB / 4, kGiB, "0.3"},      // exactly 0.25: halves go up
      {kGiB - 1, kGiB, "1.0"},
      {10694468485, kGiB, "10.0"},  // 9.96 GiB
      {300 * kMiB, kMiB, "300.0"},
      {UINT64_MAX, kGiB, "17179869184.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(oneDecimal(c.bytes, c.unit), c.text) << c.bytes;
}

MachineFacts sampleFacts() {
  MachineFacts f;
  f.brandString = "       Intel(R) Core(TM) i7-4770 CPU @ 3.40GHz";
  f.mhz = 3392;
  f.processorCount = 8;
  f.systemName = "Windows 7 Ultimate X64 Service Pack 1";
  f.memory.loadPercent = 37;
  f.memory.totalPhysical = 16ull * 1024 * kMiB + 524287;  // remainder dropped
  // One byte short of the next MiB, so the expected 10240 proves that memory figures are cut,
  // where rounding would give 10241.
  f.memory.availablePhysical = 10 * 1024 * kMiB + kMiB - 1;
  f.memory.totalPageFile = 32ull * 1024 * kMiB;
  f.memory.availablePageFile = 20000 * kMiB;
  f.memory.totalVirtual = 128ull * 1024 * 1024 * kMiB;  // 128 TiB of a 64-bit process
  f.memory.availableVirtual = 131000000ull * kMiB + 5;
  // Only the drive letter of this path reaches the report.
  f.workRoot = "D:\\PEKIT\\";
  f.freeBytes = 13249974108;    // 12.34 GiB
  f.size03peBytes = 314572800;  // 300 MiB
  return f;
}

// Memory figures are whole MiB with the rest dropped, while free space and the 2003 PE size keep
// one rounded decimal. The whole vector is compared, so the order counts too: available page file
// comes before available physical memory.
TEST(MachineReportLines, LinesInOrder) {
  EXPECT_EQ(machineReportLines(sampleFacts()),
            (std::vector<std::string>{
                "Intel(R) Core(TM) i7-4770 CPU @ 3.40GHz@3392MHz，8核心",
                "Windows 7 Ultimate X64 Service Pack 1",
                "内存使用：37%；  D盘可用空间：12.3GB；",
                "物理内存：16384MB",
                "交换文件：32768MB",
                "虚拟内存：134217728MB",
                "可用交换文件：20000MB",
                "可用物理内存：10240MB",
                "可用虚拟内存：131000000MB",
                "03PECORE大小：300.0MB",
            }));
}

// Missing facts never remove a line; their place stays empty or shows zero, so readers can rely on
// ten lines at fixed positions. The test needs the numeric members of MachineFacts to start at
// zero.
TEST(MachineReportLines, UnknownProcessorAndEmptyWorkRoot) {
  MachineFacts f;
  f.systemName = "Debian GNU/Linux 12 (bookworm)";
  const auto lines = machineReportLines(f);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "@0MHz，0核心");
  EXPECT_EQ(lines[2], "内存使用：0%；  盘可用空间：0.0GB；");
  EXPECT_EQ(lines[9], "03PECORE大小：0.0MB");
}

}  // namespace
}  // namespace keldan::sysinfo
