// The Qt window as the program's FrontEnd: dialogs as message boxes, pending messages handled by
// Qt's event processing, minimise, leaving the event loop, and the end of a run.
//
// Every call from a window event into the form goes through runHandler, the top of the front end:
// it catches the end-of-run of a close, so that no exception crosses Qt's event processing. A
// close that happens while a build waits (inside pumpMessages or a dialog) is finished there and
// the build is ended right after the pump or dialog returns, before any further step runs.
#pragma once
#include <functional>
#include <string>

#include "app/front_end.h"

namespace keldan {

class MainForm;
class MainWindow;

class QtFrontEnd : public FrontEnd {
 public:
  void attach(MainForm& form, MainWindow& window);

  // Runs a handler on the form. A close (EndOfRun) ends the run and leaves the event loop; any
  // other error is reported and closes through the restore.
  void runHandler(const std::function<void()>& handler);
  bool runEnded() const { return runEnded_; }

  void message(const std::string& caption, const std::string& text) override;
  bool question(const std::string& caption, const std::string& text, unsigned style) override;
  void pumpMessages() override;
  void minimise() override;
  void endLoop() override;
  void closed() override;
  void error(const std::string& text) override;
  void note(const std::string& text) override;
  void processStarted(const ProcessRecord& record) override;

 private:
  void endRun();
  void stopIfEnded() const;  // throws EndOfRun when the run ended inside a nested event loop

  MainForm* form_ = nullptr;
  MainWindow* window_ = nullptr;
  bool runEnded_ = false;
};

}  // namespace keldan
