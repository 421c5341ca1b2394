// The run's log file: what the run did, for the user who asks "what went wrong". Each line starts
// with the local date and time to the millisecond; the tools' command lines, their output and
// exit codes come from the process runner, the dialogs and notes from the front ends, and the
// run's last line from its end. Appended to, so that a later run (a --check, a window started
// after a failed build) does not wipe the story of an earlier one; a file grown past
// kLogRotateBytes is kept once as FILE.1 and started afresh.
//
// It does not decide what is written; it stamps and writes. Thread-safe.
#pragma once
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace keldan {

// Each line of the text ("\r\n", "\r" or "\n" end one) after the stamp and a blank:
// "2024-05-01 14:03:07.123 LINE\n" (stamps: platform::localTimeStamp). An empty text gives one
// stamped empty line.
std::string stampedLines(const std::string& stamp, const std::string& text);

inline constexpr uint64_t kLogRotateBytes = 4u << 20;

class RunLog {
 public:
  RunLog() = default;
  ~RunLog();
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // Opens the file for appending. createFolders: make its missing folders (the default place);
  // otherwise a missing folder is an error. False with "cannot write the log file FILE: REASON".
  bool open(const std::string& file, bool createFolders, std::string& error);
  bool isOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }  // "" when not open

  void write(const std::string& text);

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  std::string path_;
};

// The log of this process, opened by the program before a front end runs.
RunLog& programLog();

}  // namespace keldan
