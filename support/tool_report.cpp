// Reading the lines of the report channel (see tool_report.h).
#include "support/tool_report.h"

#include <sstream>
#include <vector>

#include "platform/files.h"

namespace keldan {

namespace {

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A decimal count without sign or anything after it.
std::optional<uint64_t> countOf(const std::string& word) {
  if (word.empty() || word.size() > 20) return std::nullopt;
  uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<CaptureKind> kindOf(const std::string& word) {
  for (CaptureKind kind : {CaptureKind::Captured, CaptureKind::Updated, CaptureKind::Reused})
    if (word == captureKindWord(kind)) return kind;
  return std::nullopt;
}

void applyLine(const std::string& line, ToolReport& report) {
  const std::vector<std::string> w = wordsOf(line);
  if (w.size() == 3 && w[0] == "progress") {
    const auto done = countOf(w[1]), total = countOf(w[2]);
    if (done && total) report.progress = ToolProgress{*done, *total};
  } else if (w.size() == 4 && w[0] == "capture") {
    const auto kind = kindOf(w[1]);
    const auto files = countOf(w[2]), bytes = countOf(w[3]);
    if (kind && files && bytes) report.capture = CaptureOutcome{*kind, *files, *bytes};
  }
}

}  // namespace

const char* captureKindWord(CaptureKind kind) {
  switch (kind) {
    case CaptureKind::Captured:
      return "captured";
    case CaptureKind::Updated:
      return "updated";
    case CaptureKind::Reused:
      return "reused";
  }
  return "captured";
}

size_t applyReportLines(const std::string& text, ToolReport& report) {
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    applyLine(line, report);
  }
  return start;
}

bool ToolReportFile::poll() {
  std::string bytes;
  if (!platform::readFileBytes(path_, bytes) || bytes.size() <= consumed_) return false;
  const ToolProgress oldProgress = report_.progress.value_or(ToolProgress{});
  const bool hadProgress = report_.progress.has_value();
  const bool hadCapture = report_.capture.has_value();
  consumed_ += applyReportLines(bytes.substr(consumed_), report_);
  return report_.progress.has_value() != hadProgress ||
         (report_.progress && !(*report_.progress == oldProgress)) ||
         report_.capture.has_value() != hadCapture;
}

}  // namespace keldan
