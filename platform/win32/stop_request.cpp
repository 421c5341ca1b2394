// Stop requests on Windows: the console-control handler records Ctrl-C and Ctrl-Break as 130 and
// console close, log-off and shut-down as 129, and ends the running child tools. For the last
// three the system ends the process when the handler returns, so the handler then waits (within
// the system's grace period) for the main thread to run the restore.
#include "platform/stop_request.h"

#include <windows.h>

#include <atomic>

#include "platform/win32/child_registry.h"

namespace keldan::platform {

namespace {

std::atomic<int> gStopCode{0};
constexpr int kChildSlots = 8;
std::atomic<void*> gChildren[kChildSlots];
constexpr DWORD kSessionEndWaitMs = 4500;  // the system allows about 5 s

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      requestStop(kStopExitInterrupt);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      requestStop(kStopExitHangUp);
      ::Sleep(kSessionEndWaitMs);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

bool childStarted(void* process) {
  for (auto& slot : gChildren) {
    void* empty = nullptr;
    if (slot.compare_exchange_strong(empty, process)) return true;
  }
  return false;
}

void childEnded(void* process) {
  for (auto& slot : gChildren) {
    void* expected = process;
    if (slot.compare_exchange_strong(expected, nullptr)) return;
  }
}

void terminateRunningChildren() {
  for (auto& slot : gChildren) {
    if (void* process = slot.load()) ::TerminateProcess(static_cast<HANDLE>(process), 1);
  }
}

void watchStopRequests() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

int stopRequested() { return gStopCode.load(); }

void requestStop(int exitCode) {
  int none = 0;
  gStopCode.compare_exchange_strong(none, exitCode);
  terminateRunningChildren();
}

void clearStopRequest() { gStopCode.store(0); }

}  // namespace keldan::platform
