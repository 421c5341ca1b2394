// Win32FrontEnd: the boxes, the message pump and the ways a run ends, on Win32.
#include "frontend/win32/win32_front_end.h"

#include <windows.h>

#include <cstdio>

#include "app/main_form.h"
#include "frontend/guarded_run.h"
#include "frontend/win32/main_window.h"
#include "frontend/win32/message_boxes.h"

namespace keldan {

void Win32FrontEnd::attach(MainForm& form, MainWindow& window) {
  form_ = &form;
  window_ = &window;
}

void Win32FrontEnd::runHandler(const std::function<void()>& handler) {
  if (runEnded_) return;
  if (runGuarded(*this, form_, handler)) endRun();
}

void Win32FrontEnd::endRun() {
  if (!runEnded_) PostQuitMessage(0);
  runEnded_ = true;
  if (window_) {
    window_->setRunEnded();
    ShowWindow(window_->handle(), SW_HIDE);
  }
}

void Win32FrontEnd::stopIfEnded() const {
  if (runEnded_) throw EndOfRun{0};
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

void Win32FrontEnd::message(const std::string& caption, const std::string& text) {
  showMessageBox(window_ ? window_->handle() : nullptr, caption, text);
  stopIfEnded();
}

bool Win32FrontEnd::question(const std::string& caption, const std::string& text, unsigned style) {
  const bool yes = askQuestionBox(caption, text, style);
  stopIfEnded();
  return yes;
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
  // The build ended: the loop is left without a close, so the window keeps its last state.
  if (!runEnded_) PostQuitMessage(0);
  runEnded_ = true;
  if (window_) window_->setRunEnded();
}

void Win32FrontEnd::closed() {
  // The close-time restore has run; the window goes away and handles nothing more.
  endRun();
}

void Win32FrontEnd::error(const std::string& text) {
  showErrorBox(window_ ? window_->handle() : nullptr, WindowModel::kApplicationTitle, text);
}

void Win32FrontEnd::note(const std::string& text) {
  std::fprintf(stderr, "keldan: %s\n", text.c_str());
}

void Win32FrontEnd::processStarted(const ProcessRecord&) {}

}  // namespace keldan
