// keldan's side of the report channel: what a tool it started reports about its work. keldan
// names a file to the tool through the environment variable KELDAN_REPORT; the tool appends
// complete lines:
//
//   progress DONE TOTAL                         bytes done of the total
//   capture captured|updated|reused FILES BYTES what a capture did: the files and compressed
//                                               bytes it wrote anew
//
// Unknown lines are ignored; a missing file means no report (a vendor's tool). This file reads
// the lines; it starts nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace keldan {

// The environment variable that names the report file to a tool.
inline constexpr char kReportVariable[] = "KELDAN_REPORT";

struct ToolProgress {
  uint64_t done = 0;
  uint64_t total = 0;
  bool operator==(const ToolProgress& o) const { return done == o.done && total == o.total; }
};

enum class CaptureKind { Captured, Updated, Reused };

struct CaptureOutcome {
  CaptureKind kind = CaptureKind::Captured;
  uint64_t files = 0;  // files written anew
  uint64_t bytes = 0;  // compressed bytes written anew
  bool operator==(const CaptureOutcome& o) const {
    return kind == o.kind && files == o.files && bytes == o.bytes;
  }
};

// "captured", "updated", "reused".
const char* captureKindWord(CaptureKind kind);

// What a tool reported so far: its last progress and what its capture did.
struct ToolReport {
  std::optional<ToolProgress> progress;
  std::optional<CaptureOutcome> capture;
};

// Applies the complete lines at the start of `text` to the report; the number of bytes they
// take (a last line without its line end is left for later).
size_t applyReportLines(const std::string& text, ToolReport& report);

}  // namespace keldan
