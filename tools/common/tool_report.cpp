// ToolReport: the report file opened from KELDAN_REPORT, and its lines (see tool_report.h).
#include "tools/common/tool_report.h"

#include <cstdlib>

#ifdef _WIN32
#include "platform/win32/utf16.h"
#endif

namespace keldan::tools {

namespace {

#ifdef _WIN32
// Appends report lines to a file that is named either by a path or by the environment. Whichever
// constructor runs, a missing name or a failed open leaves a null handle, and that null turns
// progress() and writeLine() into no-ops. progress() decides whether a line is due and formats it;
// writeLine() writes and flushes it.
std::FILE* openForAppend(const std::string& path) {
  return path.empty() ? nullptr : _wfopen(platform::toWide(path).c_str(), L"ab");
}

std::FILE* openNamedByEnvironment() {
  const wchar_t* name = _wgetenv(L"KELDAN_REPORT");
  return name && *name ? _wfopen(name, L"ab") : nullptr;
}
#else
std::FILE* openForAppend(const std::string& path) {
  return path.empty() ? nullptr : std::fopen(path.c_str(), "ab");
}

std::FILE* openNamedByEnvironment() {
  const char* name = std::getenv("KELDAN_REPORT");
  return name && *name ? std::fopen(name, "ab") : nullptr;
}
#endif

}  // namespace

std::string progressLine(uint64_t done, uint64_t total) {
  return "progress " + std::to_string(done) + " " + std::to_string(total) + "\n";
}

ToolReport::ToolReport() : file_(openNamedByEnvironment()) {}

ToolReport::ToolReport(const std::string& path) : file_(openForAppend(path)) {}

ToolReport::~ToolReport() {
  if (file_) std::fclose(file_);
}

void ToolReport::progress(uint64_t done, uint64_t total) {
  if (!file_) return;
  const auto now = std::chrono::steady_clock::now();
  // For example, 10 of 100 at 0 ms is written, 20 of 100 at 150 ms is dropped, and 100 of 100 at
  // 160 ms is written because done has reached total.
  if (reported_ && done < total && now - last_ < kProgressInterval) return;
  reported_ = true;
  last_ = now;
  writeLine(progressLine(done, total));
}

bool ToolReport::writeLine(const std::string& line) {
  if (!file_) return false;
  const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size();
  // The flush runs even after a short write, and both must succeed.
  return std::fflush(file_) == 0 && written;
}

}  // namespace keldan::tools
