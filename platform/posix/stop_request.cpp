// Stop requests on POSIX: SIGINT, SIGTERM and SIGHUP record 128 + their number and pass SIGTERM
// on to the running child tools. The handlers are installed without SA_RESTART, so that a
// blocking call of the main thread returns early.
#include "platform/stop_request.h"

#include <signal.h>

#include <atomic>
#include <initializer_list>

#include "platform/posix/child_registry.h"

namespace keldan::platform {

namespace {

std::atomic<int> gStopCode{0};
static_assert(std::atomic<int>::is_always_lock_free, "the stop code is set in a signal handler");

constexpr int kChildSlots = 8;
std::atomic<pid_t> gChildren[kChildSlots];
static_assert(std::atomic<pid_t>::is_always_lock_free, "children are read in a signal handler");

void onStopSignal(int signalNumber) { requestStop(128 + signalNumber); }

}  // namespace

bool childStarted(pid_t pid) {
  for (auto& slot : gChildren) {
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, pid)) return true;
  }
  return false;
}

void childEnded(pid_t pid) {
  for (auto& slot : gChildren) {
    pid_t expected = pid;
    if (slot.compare_exchange_strong(expected, 0)) return;
  }
}

void signalRunningChildren(int signalNumber) {
  for (auto& slot : gChildren) {
    const pid_t pid = slot.load();
    if (pid > 0) ::kill(pid, signalNumber);
  }
}

void watchStopRequests() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: blocking calls return with EINTR
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signalNumber, &action, nullptr);
}

int stopRequested() { return gStopCode.load(); }

void requestStop(int exitCode) {
  int none = 0;
  gStopCode.compare_exchange_strong(none, exitCode);
  signalRunningChildren(SIGTERM);
}

void clearStopRequest() { gStopCode.store(0); }

}  // namespace keldan::platform
