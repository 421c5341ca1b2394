// The Qt window as the program's FrontEnd: dialogs as message boxes, pending messages handled by
// Qt's event processing, minimise, leaving the event loop, and the end of a run.
//
// Every call from a window event into the form goes through runHandler (window_front_end.h), the
// top of the front end: it catches the end-of-run of a close, so that no exception crosses Qt's
// event processing.
#pragma once
#include <string>

#include "frontend/window_front_end.h"

namespace keldan {

class MainWindow;

class QtFrontEnd : public WindowFrontEnd<MainWindow> {
 public:
  void pumpMessages() override;
  void minimise() override;
  void endLoop() override;
  void error(const std::string& text) override;

 private:
  void showMessage(const std::string& caption, const std::string& text) override;
  bool askQuestion(const std::string& caption, const std::string& text, unsigned style) override;
  void endRun() override;
};

}  // namespace keldan
