// RunLog: stamping, the local time, and the file opened for appending (see run_log.h).
#include "frontend/run_log.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/clock.h"

namespace keldan {

namespace {

// Keeps one log file per RunLog: open rotates a large file, opens the path for appending and only
// then swaps the handle under the mutex, and write stamps a text and appends it under the same
// mutex. Until an open succeeds, write drops its text, so callers need no check. A failed open
// leaves a file opened earlier in use.
std::filesystem::path pathOf(const std::string& file) { return std::filesystem::u8path(file); }

std::FILE* openForAppend(const std::filesystem::path& file) {
#ifdef _WIN32
  // The native path is wide here, so names outside the code page work; "b" keeps "\n" from
  // becoming "\r\n".
  return _wfopen(file.c_str(), L"ab");
#else
  return std::fopen(file.c_str(), "ab");
#endif
}

// A file grown past the limit is kept once under FILE.1; failures leave it as it is.
void rotateWhenLarge(const std::filesystem::path& file) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  // A file that does not exist yet sets ec and ends here too.
  if (ec || size <= kLogRotateBytes) return;
  std::filesystem::path older = file;
  older += ".1";
  // Replaces an earlier FILE.1, so one older file at most is kept.
  std::filesystem::rename(file, older, ec);
}

}  // namespace

std::string stampedLines(const std::string& stamp, const std::string& text) {
  const std::string prefix = stamp + " ";
  std::string out = prefix;
  // With the stamp S, "a\r\nb" gives "S a\nS b\n"; a text that ends in a line end gives one more
  // stamped line with nothing on it.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += '\n';
      out += prefix;
    } else {
      out += text[i];
    }
  }
  return out + '\n';
}

RunLog::~RunLog() {
  if (file_) std::fclose(file_);
}

bool RunLog::open(const std::string& file, bool createFolders, std::string& error) {
  const std::filesystem::path path = pathOf(file);
  std::error_code ec;
  const std::filesystem::path parent = path.parent_path();
  if (createFolders && !parent.empty()) std::filesystem::create_directories(parent, ec);
  // ec is still clear when no folders were to be made.
  if (ec) {
    error = "cannot write the log file " + file + ": " + ec.message();
    return false;
  }
  rotateWhenLarge(path);
  errno = 0;
  std::FILE* opened = openForAppend(path);
  if (!opened) {
    // errno was cleared before the call, so a stale error is not reported; EACCES stands in when
    // the call set none.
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
  const std::string lines = stampedLines(platform::localTimeStamp(), text);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!file_) return;
  // The lines of one text go out in a single call under the lock, so another thread's lines cannot
  // come between them.
  std::fwrite(lines.data(), 1, lines.size(), file_);
  std::fflush(file_);
}

RunLog& programLog() {
  static RunLog log;
  return log;
}

}  // namespace keldan
