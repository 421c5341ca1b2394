// Requests from outside to end the run: SIGINT, SIGTERM and SIGHUP on POSIX; on Windows the
// console events (Ctrl-C, Ctrl-Break, console close, log-off, shut-down) and the window's
// end-of-session message.
//
// The handler does two things only: it records the request and stops the child tool that is
// running at that moment. Everything else (the close-time restore, the exit) happens on the main
// thread, which asks stopRequested() at its usual points (message handling, before a dialog,
// after a tool). After a request runAndWait starts no new program.
//
// Exit codes of a run ended this way: 128 + the signal number on POSIX (130 SIGINT, 143 SIGTERM,
// 129 SIGHUP); on Windows 130 for Ctrl-C and Ctrl-Break, 129 for console close, log-off and
// shut-down (the Windows implementation records these through requestStop).
#pragma once

namespace keldan::platform {

constexpr int kStopExitInterrupt = 130;  // SIGINT; Ctrl-C, Ctrl-Break
constexpr int kStopExitHangUp = 129;     // SIGHUP; console close, log-off, shut-down
constexpr int kStopExitTerminate = 143;  // SIGTERM

// Installs the handlers (once; later calls do nothing).
void watchStopRequests();

// 0 while no request came; otherwise the exit code of the first request.
int stopRequested();

// Records a request with its exit code, as a handler does, and stops the running child tool.
// Safe to call from a signal handler or a console-control thread. The first request counts.
void requestStop(int exitCode);

// Forgets a recorded request (tests only: one process runs many cases).
void clearStopRequest();

}  // namespace keldan::platform
