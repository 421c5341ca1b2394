// HeadlessFrontEnd: scripted, asked or default answers, transcript events, and the terminal view.
#include "frontend/headless_front_end.h"

#include "platform/process.h"
#include "support/ascii_text.h"
#include "support/step_ui.h"

namespace keldan {

// Only the program name counts: its folder and its ASCII case are ignored, and so are the
// arguments. C:\TOOLS\morvant.exe with any arguments is reduced to MORVANT.EXE and matches.
bool isHandoffCommand(const std::string& commandLine) {
  const std::vector<std::string> args = platform::splitCommandLine(commandLine);
  if (args.empty()) return false;
  // Both separators are accepted, and the last one of either kind ends the folder part. A name
  // without a folder is compared whole.
  const size_t cut = args[0].find_last_of("\\/");
  const std::string name =
      upperAsciiText(cut == std::string::npos ? args[0] : args[0].substr(cut + 1));
  return name == "MORVANT.EXE" || name == "OVN_UD.EXE";
}

HeadlessFrontEnd::HeadlessFrontEnd(Transcript& transcript, std::vector<bool> answers,
                                   TerminalView* view, Asker ask, OutputFinder outputs)
    : transcript_(transcript),
      answers_(std::move(answers)),
      view_(view),
      ask_(std::move(ask)),
      outputs_(std::move(outputs)) {}

// The listener keeps this object and the window by reference, so both must live as long as the
// window can raise events. Each change goes to the transcript first and then, if there is a view,
// to the terminal.
void HeadlessFrontEnd::attach(WindowModel& window) {
  window.setListener([this, &window](const WindowEvent& e) {
    switch (e.kind) {
      case WindowEvent::Kind::Control: {
        transcript_.write(controlEvent(*e.control));
        if (!view_) break;
        if (e.control->name == "Label1") view_->stage(e.control->caption, e.control->visible);
        // A control event for the bar may change only its visibility, so the current position is
        // fetched from the window and passed along with it.
        if (e.control->name == "ProgressBar1") view_->bar(window.progress(), e.control->visible);
        break;
      }
      case WindowEvent::Kind::Memo:
        transcript_.write(memoEvent(window.memoLines()));
        if (view_) view_->report(window.memoLines());
        break;
      case WindowEvent::Kind::Progress:
        transcript_.write(progressEvent(window.progress()));
        if (view_) view_->bar(window.progress(), window.control("ProgressBar1").visible);
        break;
    }
  });
}

void HeadlessFrontEnd::show(const std::string& line, bool always) {
  if (view_) view_->line(line, always);
}

void HeadlessFrontEnd::message(const std::string& caption, const std::string& text) {
  show(messageEcho(caption, text), true);
  transcript_.write(messageEvent(caption, text));
}

// The answer comes from the script while it lasts, then from ask_, and last from the default. With
// answers {true, false}, the third question is the first to reach ask_.
bool HeadlessFrontEnd::question(const std::string& caption, const std::string& text,
                                unsigned style) {
  const bool defaultYes = style != kStyleDefaultNo;
  bool answer = defaultYes;
  if (nextAnswer_ < answers_.size()) {
    // The index moves on only here, so questions answered in another way use up no scripted
    // answer.
    answer = answers_[nextAnswer_++];
    show(questionEcho(caption, text, answer, "from --answers"));
  } else if (std::optional<bool> reply = ask_ ? ask_(caption, text, defaultYes) : std::nullopt) {
    answer = *reply;
  } else {
    // Reached when there is no asker or when it returned no answer; answer then still holds the
    // default.
    show(questionEcho(caption, text, answer, "default"));
  }
  transcript_.write(questionEvent(caption, text, style, answer));
  return answer;
}

void HeadlessFrontEnd::minimise() { transcript_.write(minimiseEvent()); }

// The transcript gets its end event before the test for a view, so a run without a terminal view
// records its outputs and hand-offs too.
void HeadlessFrontEnd::endLoop() {
  const std::vector<RunOutput> outputs = outputs_ ? outputs_() : std::vector<RunOutput>();
  const std::vector<std::string> commands = handoffs();
  transcript_.write(endEvent(outputs, commands));
  if (!view_) return;
  std::string handoff;
  // Two commands A and B are joined as "A, then B", in the order they were started.
  for (const std::string& c : commands) handoff += (handoff.empty() ? "" : ", then ") + c;
  view_->finish(endResultLine(outputs, handoff, view_->seconds()));
}

void HeadlessFrontEnd::closed(const std::string& notPutBack) {
  transcript_.write(closeEvent(notPutBack));
  if (view_) view_->finish(closeResultLine(view_->seconds(), notPutBack));
}

void HeadlessFrontEnd::error(const std::string& text) {
  show("keldan: error: " + text, true);
  transcript_.write(errorEvent(text));
}

void HeadlessFrontEnd::note(const std::string& text) {
  show("keldan: " + text);
  transcript_.write(noteEvent(text));
}

void HeadlessFrontEnd::processStarted(const ProcessRecord& record) {
  if (isHandoffCommand(record.command)) {
    // The lock covers just the list. It is released before the transcript is written, which takes
    // a lock of its own.
    std::lock_guard<std::mutex> lock(handoffMutex_);
    handoffs_.push_back(record.command);
  }
  transcript_.write(runEvent(record));
}

// Returns a copy made under the lock, so the caller can go through it while processStarted() adds
// more.
std::vector<std::string> HeadlessFrontEnd::handoffs() const {
  std::lock_guard<std::mutex> lock(handoffMutex_);
  return handoffs_;
}

}  // namespace keldan
