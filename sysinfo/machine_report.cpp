// The machine report lines, built from gathered facts.
#include "sysinfo/machine_report.h"

#include "support/ascii_text.h"
#include "sysinfo/report_text.h"

namespace keldan::sysinfo {
namespace {

// Turns already gathered facts into display lines and asks the machine nothing itself. The memory
// figures share one helper that drops the remainder, so 1,572,864 bytes shows as 1MB, while free
// space and the PE size go through oneDecimal and keep a rounded tenth.
std::string mibLine(const char* label, uint64_t bytes) {
  return label + std::to_string(wholeMiB(bytes)) + "MB";
}

}  // namespace

std::vector<std::string> machineReportLines(const MachineFacts& f) {
  const platform::MemoryFigures& m = f.memory;
  // An empty workRoot gives an empty drive letter, not an exception, since substr accepts position
  // 0.
  const std::string drive = f.workRoot.substr(0, 1);
  return {
      trimControls(f.brandString) + "@" + std::to_string(f.mhz) + "MHz，" +
          std::to_string(f.processorCount) + "核心",
      f.systemName,
      "内存使用：" + std::to_string(m.loadPercent) + "%；  " + drive + "盘可用空间：" +
          oneDecimal(f.freeBytes, kGiB) + "GB；",
      mibLine("物理内存：", m.totalPhysical),
      mibLine("交换文件：", m.totalPageFile),
      mibLine("虚拟内存：", m.totalVirtual),
      mibLine("可用交换文件：", m.availablePageFile),
      mibLine("可用物理内存：", m.availablePhysical),
      mibLine("可用虚拟内存：", m.availableVirtual),
      "03PECORE大小：" + oneDecimal(f.size03peBytes, kMiB) + "MB",
  };
}

}  // namespace keldan::sysinfo
