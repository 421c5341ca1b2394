// The capture outcome line (see capture_outcome_text.h).
#include "app/capture_outcome_text.h"

#include "sysinfo/report_text.h"

namespace keldan {

std::string captureOutcomeLine(const std::string& tree, const CaptureOutcome& outcome) {
  const std::string prefix = "捕获" + tree + "：";
  switch (outcome.kind) {
    case CaptureKind::Reused:
      return prefix + "沿用（未变）";
    case CaptureKind::Updated:
      // With kMiB as the divisor, 1,572,864 bytes written anew read as 1.5 MB.
      return prefix + "更新（" + std::to_string(outcome.files) + " 个文件，" +
             sysinfo::oneDecimal(outcome.bytes, kMiB) + " MB 压缩）";
    // Leaves the switch for the full-capture line below, which a kind matching no case would get
    // too.
    case CaptureKind::Captured:
      break;
  }
  return prefix + "完整捕获";
}

}  // namespace keldan
