// The report line that says what the capture of a PE tree did, worded as the other capture lines
// of the report: kept the earlier image, updated it with some files, or captured the whole tree.
//   "捕获NT6XCORE：沿用（未变）"
//   "捕获NT6XCORE：更新（3 个文件，1.2 MB 压缩）"
//   "捕获NT6XCORE：完整捕获"
// The megabytes are the compressed bytes written anew, in MiB with one decimal. Pure.
#pragma once
#include <string>

#include "support/tool_report.h"

namespace keldan {

std::string captureOutcomeLine(const std::string& tree, const CaptureOutcome& outcome);

}  // namespace keldan
