// Stop requests on Windows: the console-control handler records Ctrl-C and Ctrl-Break as 130 and
// console close, log-off and shut-down as 129, and ends the running child tools, each with its
// whole job (everything the tool started: "cmd /c Cacls ... /t" and the cacls under it). For the
// last three the system ends the process when the handler returns, so the handler then waits
// (within the system's grace period) for the main thread to run the restore.
#include "platform/stop_request.h"

#include <windows.h>

#include <atomic>

#include "platform/win32/child_registry.h"

namespace keldan::platform {

namespace {

std::atomic<int> gStopCode{0};
constexpr int kChildSlots = 8;
struct ChildSlot {
  std::atomic<void*> process{nullptr};
  std::atomic<void*> job{nullptr};
};
ChildSlot gChildren[kChildSlots];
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

bool childStarted(void* process, void* job) {
  for (auto& slot : gChildren) {
    void* empty = nullptr;
    if (slot.job.load() == nullptr && slot.process.compare_exchange_strong(empty, process)) {
      slot.job.store(job);
      return true;
    }
  }
  return false;
}

void childEnded(void* process) {
  for (auto& slot : gChildren) {
    if (slot.process.load() != process) continue;
    slot.job.store(nullptr);
    slot.process.store(nullptr);
    return;
  }
}

void terminateRunningChildren() {
  for (auto& slot : gChildren) {
    void* process = slot.process.load();
    void* job = slot.job.load();
    if (job != nullptr) ::TerminateJobObject(static_cast<HANDLE>(job), 1);
    if (process != nullptr) ::TerminateProcess(static_cast<HANDLE>(process), 1);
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
