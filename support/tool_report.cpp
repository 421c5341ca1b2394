// Reading a tool's report lines (see tool_report.h).
#include "support/tool_report.h"

#include <sstream>

namespace keldan {

namespace {

// Compares with captureKindWord's own texts, so reading and printing cannot drift apart; on false,
// kind is left untouched.
bool kindOf(const std::string& word, CaptureKind& kind) {
  for (CaptureKind k : {CaptureKind::Captured, CaptureKind::Updated, CaptureKind::Reused}) {
    if (word == captureKindWord(k)) {
      kind = k;
      return true;
    }
  }
  return false;
}

// One whole line (without its end); a line that is not understood leaves the report alone.
void applyLine(const std::string& line, ToolReport& report) {
  std::istringstream in(line);
  std::string word, kind, rest;
  uint64_t a = 0, b = 0;
  if (!(in >> word)) return;
  // The failed read of rest proves that nothing follows the two numbers: "progress 5 10 x" is
  // dropped whole.
  if (word == "progress" && in >> a >> b && !(in >> rest)) {
    report.progress = ToolProgress{a, b};
  } else if (word == "capture" && in >> kind && in >> a >> b && !(in >> rest)) {
    CaptureOutcome outcome{CaptureKind::Captured, a, b};
    // An unknown kind word keeps the capture reported earlier.
    if (kindOf(kind, outcome.kind)) report.capture = outcome;
  }
}

}  // namespace

const char* captureKindWord(CaptureKind kind) {
  switch (kind) {
    case CaptureKind::Updated:
      return "updated";
    case CaptureKind::Reused:
      return "reused";
    case CaptureKind::Captured:
      // Leaves the switch for the shared return, which also covers a value outside the
      // enumerators.
      break;
  }
  return "captured";
}

// For "progress 1 2\nprog" it applies the first line and returns 13; "prog" must come again,
// completed, in a later call.
size_t applyReportLines(const std::string& text, ToolReport& report) {
  size_t used = 0;
  for (size_t end; (end = text.find('\n', used)) != std::string::npos; used = end + 1) {
    std::string line = text.substr(used, end - used);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    applyLine(line, report);
  }
  return used;
}

}  // namespace keldan
