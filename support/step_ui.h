// What the build steps below the window need from it: the status label, the bar, the questions
// and messages, message pumping, minimising, the close and the normal end of the run. The main
// window implements it; tests record it.
#pragma once
#include <exception>
#include <string>

#include "support/run_story.h"

namespace keldan {

// Question styles: 0x2124 task-modal with No as the default; 0x24 Yes as the default.
constexpr unsigned kStyleDefaultNo = 0x2124;
constexpr unsigned kStyleDefaultYes = 0x24;

class StepUi {
 public:
  virtual ~StepUi() = default;
  virtual void setLabel(const std::string& text) = 0;  // Label1's caption
  virtual void showProgressBar(bool visible) = 0;      // ProgressBar1
  virtual void pumpMessages() = 0;
  // A plain message (application title as caption, OK button).
  virtual void message(const std::string& text) = 0;
  // A yes/no question; true for Yes.
  virtual bool ask(const std::string& caption, const std::string& text, unsigned style) = 0;
  // A note for the record (the transcript); the window shows nothing.
  virtual void note(const std::string& text) = 0;
  // A part of the run's story, which its last line tells (support/run_story.h).
  virtual void tell(StoryPart part, const std::string& text) {
    (void)part;
    (void)text;
  }
  // The window goes to the task bar (before a tool of the media output takes the screen).
  virtual void minimise() = 0;
  // Leaves the message loop at the end of a build (no restore); the run ends normally.
  virtual void endRun() = 0;
  // Closes the main window: the close-time restore runs and the run ends; never returns.
  [[noreturn]] virtual void close() = 0;
  // Reports an error (an unpack that failed, a tool that left no image) and closes.
  [[noreturn]] virtual void fail(const std::string& text) = 0;
  // A plain message, then the close: the way out of a step that cannot go on.
  [[noreturn]] void abort(const std::string& text) {
    message(text);
    close();
    std::terminate();  // close() never returns; a call through the interface cannot show that
  }
};

}  // namespace keldan
