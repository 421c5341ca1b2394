// The Win32 window as the program's FrontEnd: plain messages and questions as MessageBoxW with
// the exact styles, pending messages handled by a PeekMessage loop, minimise, leaving the message
// loop, and the end of a run.
//
// Every call from a window message into the form goes through runHandler, the top of the front
// end: it catches the end-of-run of a close, so that no exception crosses the system's message
// dispatch. A close that happens while a build waits (inside pumpMessages or a box) is finished
// there and the build is ended right after the pump or box returns, before any further step runs.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "app/front_end.h"

namespace keldan {

class MainForm;
class MainWindow;

class Win32FrontEnd : public FrontEnd {
 public:
  void attach(MainForm& form, MainWindow& window);

  // Runs a handler on the form. A close (EndOfRun) ends the run and leaves the message loop;
  // any other error is reported and closes through the restore.
  void runHandler(const std::function<void()>& handler);
  bool runEnded() const { return runEnded_; }

  // The message loop of the window until the run ends; the keys that move the focus go to the
  // window first.
  void runMessageLoop();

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
  void stopIfEnded() const;  // throws EndOfRun when the run ended inside a nested loop
  void dispatch(const MSG& msg);

  MainForm* form_ = nullptr;
  MainWindow* window_ = nullptr;
  bool runEnded_ = false;
};

}  // namespace keldan
