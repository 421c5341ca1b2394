// The headless front end: dialogs answered from a script (then on the terminal, then by the
// default button), every change of the window model and every started process written to the
// transcript and shown on the terminal view, and the dialogs, notes, tools and the run's last
// line written to the log. No window, no message loop to pump.
#pragma once
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/front_end.h"
#include "app/window_model.h"
#include "frontend/headless/terminal_text.h"
#include "frontend/run_log.h"
#include "frontend/headless/terminal_view.h"
#include "frontend/headless/transcript.h"

namespace keldan {

class HeadlessFrontEnd : public FrontEnd {
 public:
  // Asks a question on the terminal: the reply, or nothing when there is none (end of input).
  using Asker = std::function<std::optional<bool>(const std::string& caption,
                                                  const std::string& text, bool defaultYes)>;
  // The images the run made, looked for when it leaves its message loop.
  using OutputFinder = std::function<std::vector<RunOutput>()>;

  // answers: the scripted answers in the order asked; after them each question is put to `ask`
  // (when given) and otherwise gets its default button (0x2124: No, otherwise Yes). view, ask and
  // outputs may be left out.
  HeadlessFrontEnd(Transcript& transcript, std::vector<bool> answers, TerminalView* view = nullptr,
                   Asker ask = nullptr, OutputFinder outputs = nullptr, RunLog* log = nullptr);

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
  void log(const std::string& line) override;
  void toolProgress(const ToolProgress& progress) override;
  void story(const RunStory& story) override;

  // The hand-off command lines started so far (MORVANT.EXE, OVN_UD.exe), in order.
  std::vector<std::string> handoffs() const;
  // The answers of --answers that no question took.
  std::vector<bool> unusedAnswers() const;
  // The last line of the run, once it ended or closed ("" before).
  const std::string& resultLine() const { return resultLine_; }

 private:
  void show(const std::string& line, bool always = false);
  void finish(const std::string& resultLine, bool failed);

  Transcript& transcript_;
  std::vector<bool> answers_;
  size_t nextAnswer_ = 0;
  TerminalView* view_;
  Asker ask_;
  OutputFinder outputs_;
  RunLog* log_;
  RunStory story_;
  bool errorShown_ = false;
  std::string resultLine_;
  mutable std::mutex handoffMutex_;
  std::vector<std::string> handoffs_;
};

// True when the command line starts a sibling program that takes the build over (MORVANT.EXE or
// OVN_UD.exe, in any folder and letter case).
bool isHandoffCommand(const std::string& commandLine);

}  // namespace keldan
