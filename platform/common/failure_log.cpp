// The failure log of the platform layer (see failure_log.h): a replaceable sink behind a lock, by
// default the program's standard error.
#include "platform/failure_log.h"

#include <cstdio>
#include <mutex>

namespace keldan::platform {

namespace {

std::mutex& logLock() {
  static std::mutex lock;
  return lock;
}

FailureLog& currentLog() {
  static FailureLog log;
  return log;
}

}  // namespace

void setFailureLog(FailureLog log) {
  std::lock_guard<std::mutex> hold(logLock());
  currentLog() = std::move(log);
}

void logFailure(const std::string& line) {
  std::lock_guard<std::mutex> hold(logLock());
  if (currentLog()) {
    currentLog()(line);
    return;
  }
  std::fputs((line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace keldan::platform
