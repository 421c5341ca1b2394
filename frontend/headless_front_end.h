// The headless front end: dialogs answered from a script, every change of the window model and
// every started process written to the transcript. No window, no message loop to pump.
#pragma once
#include <string>
#include <vector>

#include "app/front_end.h"
#include "app/window_model.h"
#include "frontend/transcript.h"

namespace keldan {

class HeadlessFrontEnd : public FrontEnd {
 public:
  // answers: the scripted answers in the order asked; after them each question gets its default
  // button (0x2124: No, otherwise Yes).
  HeadlessFrontEnd(Transcript& transcript, std::vector<bool> answers);

  // Records the window's control, memo and progress changes from now on.
  void attach(WindowModel& window);

  void message(const std::string& caption, const std::string& text) override;
  bool question(const std::string& caption, const std::string& text, unsigned style) override;
  void pumpMessages() override {}
  void minimise() override;
  void endLoop() override;
  void closed() override;
  void error(const std::string& text) override;
  void note(const std::string& text) override;
  void processStarted(const ProcessRecord& record) override;

 private:
  Transcript& transcript_;
  std::vector<bool> answers_;
  size_t nextAnswer_ = 0;
};

}  // namespace keldan
