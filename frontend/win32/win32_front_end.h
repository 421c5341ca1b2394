// The Win32 window as the program's FrontEnd: plain messages and questions as MessageBoxW with
// the exact styles, pending messages handled by a PeekMessage loop, minimise, leaving the message
// loop, and the end of a run.
//
// Every call from a window message into the form goes through runHandler (window_front_end.h), the
// top of the front end: it catches the end-of-run of a close, so that no exception crosses the
// system's message dispatch.
#pragma once
#include <windows.h>

#include <string>

#include "frontend/window_front_end.h"

namespace keldan {

class MainWindow;

class Win32FrontEnd : public WindowFrontEnd<MainWindow> {
 public:
  // The message loop of the window until the run ends; the keys that move the focus go to the
  // window first.
  void runMessageLoop();

  void pumpMessages() override;
  void minimise() override;
  void endLoop() override;
  void error(const std::string& text) override;

 private:
  void showMessage(const std::string& caption, const std::string& text) override;
  bool askQuestion(const std::string& caption, const std::string& text, unsigned style) override;
  void endRun() override;
  void dispatch(const MSG& msg);
};

}  // namespace keldan
