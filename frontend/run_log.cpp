// RunLog: stamping, the local time, and the file opened for appending (see run_log.h).
#include "frontend/run_log.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace keldan {

namespace {

std::filesystem::path pathOf(const std::string& file) { return std::filesystem::u8path(file); }

std::FILE* openForAppend(const std::filesystem::path& file) {
#ifdef _WIN32
  return _wfopen(file.c_str(), L"ab");
#else
  return std::fopen(file.c_str(), "ab");
#endif
}

// A file grown past the limit is kept once under FILE.1; failures leave it as it is.
void rotateWhenLarge(const std::filesystem::path& file) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size <= kLogRotateBytes) return;
  std::filesystem::path older = file;
  older += ".1";
  std::filesystem::rename(file, older, ec);
}

}  // namespace

std::string stampedLines(const LogTime& t, const std::string& text) {
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.millisecond);
  std::string out = stamp;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += '\n';
      out += stamp;
    } else {
      out += text[i];
    }
  }
  return out + '\n';
}

LogTime localTimeNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) %
                  std::chrono::seconds(1);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  return LogTime{local.tm_year + 1900,
                 local.tm_mon + 1,
                 local.tm_mday,
                 local.tm_hour,
                 local.tm_min,
                 local.tm_sec,
                 static_cast<int>(ms.count())};
}

RunLog::~RunLog() {
  if (file_) std::fclose(file_);
}

bool RunLog::open(const std::string& file, bool createFolders, std::string& error) {
  const std::filesystem::path path = pathOf(file);
  std::error_code ec;
  const std::filesystem::path parent = path.parent_path();
  if (createFolders && !parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) {
    error = "cannot write the log file " + file + ": " + ec.message();
    return false;
  }
  rotateWhenLarge(path);
  errno = 0;
  std::FILE* opened = openForAppend(path);
  if (!opened) {
    const int err = errno ? errno : EACCES;
    error = "cannot write the log file " + file + ": " + std::generic_category().message(err);
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_) std::fclose(file_);
  file_ = opened;
  path_ = file;
  return true;
}

void RunLog::write(const std::string& text) {
  const std::string lines = stampedLines(localTimeNow(), text);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!file_) return;
  std::fwrite(lines.data(), 1, lines.size(), file_);
  std::fflush(file_);
}

RunLog& programLog() {
  static RunLog log;
  return log;
}

}  // namespace keldan
