// What a capture did, as imagex reports it: the line it adds to the caller's report file
// ("capture captured|updated|reused FILES BYTES", FILES and BYTES the files and compressed bytes
// it wrote anew) and the line it prints.
#pragma once
#include <cstdint>
#include <string>

namespace keldan::tools {

enum class CaptureOutcome { Captured, Updated, Reused };

struct CaptureResult {
  CaptureOutcome outcome = CaptureOutcome::Captured;
  uint64_t files = 0;      // files whose data was compressed anew
  uint64_t bytes = 0;      // compressed bytes written anew
  uint64_t unread = 0;     // files whose data's hash came from the earlier image unread
  uint64_t withData = 0;   // files with data in the tree
  std::string why;         // for a full capture: why nothing was taken from an earlier image
};

// "capture updated 3 1048576\n"
std::string captureReportLine(const CaptureResult& result);

// What imagex prints: "imagex: captured the whole tree (no earlier image)\n",
// "imagex: updated the earlier image: 5 of 6 files taken unread; 3 files, 1048576 bytes compressed
// anew\n",
// "imagex: the tree is unchanged; the earlier image is kept\n".
std::string captureSummaryLine(const CaptureResult& result);

// Appends the line to the report file, flushed; nothing when `reportFile` is "". False when the
// file cannot be written.
bool appendReportLine(const std::string& reportFile, const std::string& line);

}  // namespace keldan::tools
