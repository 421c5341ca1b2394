// Win32FrontEnd: the boxes, the message pump and the ways a run ends, on Win32.
#include "frontend/win32/win32_front_end.h"

#include <windows.h>

#include "frontend/win32/main_window.h"
#include "frontend/win32/message_boxes.h"

namespace keldan {

void Win32FrontEnd::endRun() {
  if (!runEnded_) PostQuitMessage(0);
  runEnded_ = true;
  if (window_) {
    window_->setRunEnded();
    ShowWindow(window_->handle(), SW_HIDE);
  }
}

void Win32FrontEnd::dispatch(const MSG& msg) {
  if (window_ && window_->handleNavigationKey(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void Win32FrontEnd::runMessageLoop() {
  MSG msg;
  while (!runEnded_ && GetMessageW(&msg, nullptr, 0, 0) > 0) dispatch(msg);
}

void Win32FrontEnd::showMessage(const std::string& caption, const std::string& text) {
  showMessageBox(window_ ? window_->handle() : nullptr, caption, text);
}

bool Win32FrontEnd::askQuestion(const std::string& caption, const std::string& text,
                                unsigned style) {
  return askQuestionBox(caption, text, style);
}

void Win32FrontEnd::pumpMessages() {
  MSG msg;
  while (!runEnded_ && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The outer loop must still see it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    dispatch(msg);
  }
  stopIfEnded();
}

void Win32FrontEnd::minimise() {
  if (window_) ShowWindow(window_->handle(), SW_MINIMIZE);
}

void Win32FrontEnd::endLoop() {
  logEndOfBuild();
  // The build ended: the loop is left without a close, so the window keeps its last state.
  if (!runEnded_) PostQuitMessage(0);
  runEnded_ = true;
  if (window_) window_->setRunEnded();
}

void Win32FrontEnd::error(const std::string& text) {
  showErrorBox(window_ ? window_->handle() : nullptr, WindowModel::kApplicationTitle, text);
}

}  // namespace keldan
