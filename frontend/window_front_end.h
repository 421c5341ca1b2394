// What the two window front ends (Qt, Win32) share as the program's FrontEnd: the form and the
// window they are attached to, handlers run through the one recovery path (runGuarded), the end
// of the run, dialogs followed by the check that the run did not end meanwhile, the close, and
// the run's log (frontend/run_log.h): the dialogs, notes, tools and the run's last line go there,
// and nothing to the terminal that started the window.
//
// Each window gives its own boxes, message pump, minimise, error box and the way it leaves its
// loop and hides. A close that happens while a build waits (inside a pump or a box) is finished
// there, and the build is ended right after the pump or box returns, before any further step runs.
#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "app/front_end.h"
#include "app/main_form.h"
#include "frontend/guarded_run.h"
#include "frontend/run_log.h"
#include "frontend/headless/terminal_text.h"

namespace keldan {

template <typename Window>
class WindowFrontEnd : public FrontEnd {
 public:
  void attach(MainForm& form, Window& window) {
    form_ = &form;
    window_ = &window;
  }

  // Runs a handler on the form. A close (EndOfRun) ends the run and leaves the loop; any other
  // error is reported and closes through the restore.
  void runHandler(const std::function<void()>& handler) {
    if (runEnded_) return;
    if (runGuarded(*this, form_, handler)) endRun();
  }
  bool runEnded() const { return runEnded_; }

  void message(const std::string& caption, const std::string& text) override {
    log("message: " + messageEcho(caption, text));
    showMessage(caption, text);
    stopIfEnded();
  }
  bool question(const std::string& caption, const std::string& text, unsigned style) override {
    const bool yes = askQuestion(caption, text, style);
    log("question: " + questionEcho(caption, text, yes, "in the window"));
    stopIfEnded();
    return yes;
  }
  // The close-time restore has run; the window goes away and handles nothing more.
  void closed() override {
    log(closeResultLine(seconds(), story_));
    endRun();
  }
  void note(const std::string& text) override { log("note: " + text); }
  void processStarted(const ProcessRecord&) override {}
  void log(const std::string& line) override { programLog().write(line); }
  void story(const RunStory& story) override { story_ = story; }

 protected:
  virtual void showMessage(const std::string& caption, const std::string& text) = 0;
  virtual bool askQuestion(const std::string& caption, const std::string& text, unsigned style) = 0;
  // Ends the run: leaves the loop and hides the window.
  virtual void endRun() = 0;
  // Throws EndOfRun when the run ended inside a nested loop.
  void stopIfEnded() const {
    if (runEnded_) throw EndOfRun{0};
  }
  // The last line of a build that left the loop, for the log (the window has no terminal).
  void logEndOfBuild() { log(endResultLine({}, "", seconds(), story_)); }
  double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  }

  MainForm* form_ = nullptr;
  Window* window_ = nullptr;
  bool runEnded_ = false;
  RunStory story_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace keldan
