// The tool side of the report channel: keldan names a file to each tool it starts through the
// environment variable KELDAN_REPORT, and the tool appends complete lines to it, each flushed at
// once, so that keldan can follow the work while it runs. This file writes the progress lines:
//
//   progress DONE TOTAL                         bytes done of the total
//
// (imagex adds what its capture did, "capture captured|updated|reused FILES BYTES", through
// tools/imagex/capture_report.h.) Without the variable, or when the file cannot be opened, every
// call does nothing: a tool run by hand or by another program reports nothing and works as
// before. It does not decide what to report; the tool's own work does.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace keldan::tools {

// The exact line, with its line end.
std::string progressLine(uint64_t done, uint64_t total);

class ToolReport {
 public:
  // The file KELDAN_REPORT names, opened for appending.
  ToolReport();
  // The given file (host path; UTF-8 on Windows); "" reports nothing.
  explicit ToolReport(const std::string& path);
  ~ToolReport();
  ToolReport(const ToolReport&) = delete;
  ToolReport& operator=(const ToolReport&) = delete;

  bool active() const { return file_ != nullptr; }

  // Progress lines come at most every kProgressInterval; the first one, and the one that reaches
  // the total, always come.
  void progress(uint64_t done, uint64_t total);

  // Appends one complete line (with its line end), flushed. False when no file is open or the
  // line cannot be written.
  bool writeLine(const std::string& line);

  static constexpr std::chrono::milliseconds kProgressInterval{200};

 private:
  std::FILE* file_ = nullptr;
  bool reported_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace keldan::tools
