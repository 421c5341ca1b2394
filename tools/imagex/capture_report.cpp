// The report and summary lines of a capture (see capture_report.h).
#include "tools/imagex/capture_report.h"

#include <cstdio>

namespace keldan::tools {
namespace {

// Words a capture's result for two readers, a fixed-form line for the report file and a sentence
// for the console, and appends a line to the report file. In both switches Captured leaves through
// the break to the final return, which also serves as the fallback for an unexpected value.
const char* outcomeWord(CaptureOutcome outcome) {
  switch (outcome) {
    case CaptureOutcome::Updated:
      return "updated";
    case CaptureOutcome::Reused:
      return "reused";
    case CaptureOutcome::Captured:
      break;
  }
  return "captured";
}

}  // namespace

std::string captureReportLine(const CaptureResult& result) {
  return std::string("capture ") + outcomeWord(result.outcome) + " " +
         std::to_string(result.files) + " " + std::to_string(result.bytes) + "\n";
}

std::string captureSummaryLine(const CaptureResult& result) {
  switch (result.outcome) {
    case CaptureOutcome::Updated:
      // The first pair counts files whose hash was taken over unread; the second counts data
      // compressed anew. The two need not add up, since a file that was read may still need no new
      // data.
      return "imagex: updated the earlier image: " + std::to_string(result.unread) + " of " +
             std::to_string(result.withData) + " files taken unread; " +
             std::to_string(result.files) + " files, " + std::to_string(result.bytes) +
             " bytes compressed anew\n";
    case CaptureOutcome::Reused:
      return "imagex: the tree is unchanged; the earlier image is kept\n";
    case CaptureOutcome::Captured:
      break;
  }
  return "imagex: captured the whole tree (" + result.why + ")\n";
}

bool appendReportLine(const std::string& reportFile, const std::string& line) {
  // No report file means nothing was asked for, which counts as success.
  if (reportFile.empty()) return true;
  std::FILE* file = std::fopen(reportFile.c_str(), "ab");
  if (!file) return false;
  const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  // fclose comes first so that the file is closed even after a short write. It also flushes the
  // buffer, so a full disk may show only here.
  return std::fclose(file) == 0 && written;
}

}  // namespace keldan::tools
