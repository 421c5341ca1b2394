// What the program needs from a front end (Qt window, headless runner, Win32 window).
//
// A front end shows the dialogs, handles pending window messages, minimises, leaves its message
// loop at the end of a build and records what happened. It renders the WindowModel itself.
#pragma once
#include <string>

#include "support/process_runner.h"
#include "support/run_story.h"
#include "support/tool_report.h"

namespace keldan {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Plain message: caption is the application title, one OK button.
  virtual void message(const std::string& caption, const std::string& text) = 0;
  // Yes/no question with its caption, text (each "\r" a line break) and style; true for Yes.
  virtual bool question(const std::string& caption, const std::string& text, unsigned style) = 0;
  virtual void pumpMessages() = 0;
  virtual void minimise() = 0;
  virtual void endLoop() = 0;  // the build ended: leave the message loop
  // The close-time restore has run; what it kept is in the story (StoryPart::Kept, one line per
  // restore saying what and where: app/restore_report.h).
  virtual void closed() = 0;
  virtual void error(const std::string& text) = 0;
  virtual void note(const std::string& text) = 0;  // for the record only
  virtual void processStarted(const ProcessRecord& record) = 0;
  // A line for the run's log only (the tools' command lines, output and exit codes); may come
  // from the worker thread.
  virtual void log(const std::string& line) { (void)line; }
  // The running tool's own progress (bytes done of the total); may come from the worker thread.
  virtual void toolProgress(const ToolProgress& progress) { (void)progress; }
  // The run's story, given just before closed() or endLoop(): what its last line tells.
  virtual void story(const RunStory& story) { (void)story; }
};

}  // namespace keldan
