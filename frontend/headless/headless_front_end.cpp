// HeadlessFrontEnd: scripted, asked or default answers, transcript events, and the terminal view.
#include "frontend/headless/headless_front_end.h"

#include "platform/process.h"
#include "support/ascii_text.h"
#include "support/step_ui.h"

namespace keldan {

// Calls from the program fan out to three places: the transcript, which is always there, and the
// terminal view and the log, which may both be null. Questions take the scripted answers first,
// then the asker, then the default button. Started processes are recorded as they come, and
// command lines that hand the build over are collected for the end. A run ends through endLoop or
// closed, which both write their transcript event and then call finish for the last line; errors
// and the story received earlier shape that line.
bool isHandoffCommand(const std::string& commandLine) {
  const std::vector<std::string> args = platform::splitCommandLine(commandLine);
  if (args.empty()) return false;
  const size_t cut = args[0].find_last_of("\\/");
  const std::string name =
      upperAsciiText(cut == std::string::npos ? args[0] : args[0].substr(cut + 1));
  return name == "MORVANT.EXE" || name == "OVN_UD.EXE";
}

HeadlessFrontEnd::HeadlessFrontEnd(Transcript& transcript, std::vector<bool> answers,
                                   TerminalView* view, Asker ask, OutputFinder outputs, RunLog* log)
    : transcript_(transcript),
      answers_(std::move(answers)),
      view_(view),
      ask_(std::move(ask)),
      outputs_(std::move(outputs)),
      log_(log) {}

void HeadlessFrontEnd::attach(WindowModel& window) {
  // The listener keeps this object and the window by reference, so both must outlive the last
  // notification.
  window.setListener([this, &window](const WindowEvent& e) {
    switch (e.kind) {
      case WindowEvent::Kind::Control: {
        transcript_.write(controlEvent(*e.control));
        if (!view_) break;
        if (e.control->name == "Label1") view_->stage(e.control->caption, e.control->visible);
        if (e.control->name == "ProgressBar1") view_->bar(window.progress(), e.control->visible);
        break;
      }
      case WindowEvent::Kind::Memo:
        transcript_.write(memoEvent(window.memoLines()));
        if (view_) view_->report(window.memoLines());
        break;
      case WindowEvent::Kind::Progress:
        transcript_.write(progressEvent(window.progress()));
        // A progress event is handled without a control of its own, so the bar's visibility is
        // looked up by name; a hidden bar stays hidden while its value moves.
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
  log("message: " + messageEcho(caption, text));
  transcript_.write(messageEvent(caption, text));
}

bool HeadlessFrontEnd::question(const std::string& caption, const std::string& text,
                                unsigned style) {
  const bool defaultYes = style != kStyleDefaultNo;
  bool answer = defaultYes;
  std::string how = "default";
  if (nextAnswer_ < answers_.size()) {
    // Each question uses up one scripted answer: with two given, the third question goes to the
    // asker or the default.
    answer = answers_[nextAnswer_++];
    how = "from --answers";
    show(questionEcho(caption, text, answer, how));
  } else if (std::optional<bool> reply = ask_ ? ask_(caption, text, defaultYes) : std::nullopt) {
    // No echo on the view, since the exchange already took place on the terminal; the log and the
    // transcript still get it.
    answer = *reply;
    how = "on the terminal";
  } else {
    // Reached without an asker and also when the asker returned nothing, as at the end of input.
    show(questionEcho(caption, text, answer, how));
  }
  log("question: " + questionEcho(caption, text, answer, how));
  transcript_.write(questionEvent(caption, text, style, answer));
  return answer;
}

void HeadlessFrontEnd::minimise() { transcript_.write(minimiseEvent()); }

void HeadlessFrontEnd::story(const RunStory& story) { story_ = story; }

void HeadlessFrontEnd::finish(const std::string& line, bool failed) {
  const std::vector<bool> unused = unusedAnswers();
  if (!unused.empty()) show(unusedAnswersLine(unused, answers_.size()), true);
  std::string shown = line;
  // Only the shown line points to the log; the log's own copy goes without the pointer.
  if (failed && log_ && log_->isOpen()) shown += logPointer(log_->path());
  resultLine_ = shown;
  log(line);
  if (view_) view_->finish(shown);
}

void HeadlessFrontEnd::endLoop() {
  const std::vector<RunOutput> outputs = outputs_ ? outputs_() : std::vector<RunOutput>();
  const std::vector<std::string> commands = handoffs();
  transcript_.write(endEvent(outputs, commands));
  std::string handoff;
  // Two hand-offs read "A, then B"; the order is that in which they were started.
  for (const std::string& c : commands) handoff += (handoff.empty() ? "" : ", then ") + c;
  const double seconds = view_ ? view_->seconds() : 0;
  finish(endResultLine(outputs, handoff, seconds, story_), false);
}

void HeadlessFrontEnd::closed() {
  std::string kept;
  for (const std::string& item : story_.kept) kept += (kept.empty() ? "" : "; ") + item;
  transcript_.write(closeEvent(kept));
  const double seconds = view_ ? view_->seconds() : 0;
  // The rfind at position 0 is a prefix test, so this depends on the wording of closeReason:
  // changing that text where it is set would drop the log pointer from the last line.
  const bool failed =
      errorShown_ || story_.closeReason.rfind("the check failed", 0) == 0 || !story_.kept.empty();
  finish(closeResultLine(seconds, story_), failed);
}

void HeadlessFrontEnd::error(const std::string& text) {
  // Remembered so that a later closed() counts the run as failed, even when nothing was kept.
  errorShown_ = true;
  const std::string line = "keldan: error: " + text;
  show(line + (log_ && log_->isOpen() ? logPointer(log_->path()) : ""), true);
  log("error: " + text);
  transcript_.write(errorEvent(text));
}

void HeadlessFrontEnd::note(const std::string& text) {
  show("keldan: " + text);
  log("note: " + text);
  transcript_.write(noteEvent(text));
}

void HeadlessFrontEnd::log(const std::string& line) {
  if (log_) log_->write(line);
}

void HeadlessFrontEnd::toolProgress(const ToolProgress& progress) {
  transcript_.write(bytesEvent(progress));
  if (view_) view_->toolProgress(progress);
}

std::vector<bool> HeadlessFrontEnd::unusedAnswers() const {
  return std::vector<bool>(
      answers_.begin() + static_cast<long>(std::min(nextAnswer_, answers_.size())), answers_.end());
}

void HeadlessFrontEnd::processStarted(const ProcessRecord& record) {
  if (record.waited && view_) view_->toolEnded();
  if (isHandoffCommand(record.command)) {
    // The lock covers the list alone and is released before the transcript is written.
    std::lock_guard<std::mutex> lock(handoffMutex_);
    handoffs_.push_back(record.command);
  }
  transcript_.write(runEvent(record));
}

std::vector<std::string> HeadlessFrontEnd::handoffs() const {
  // Returns a copy made under the lock, so the caller can walk it while processStarted adds more.
  std::lock_guard<std::mutex> lock(handoffMutex_);
  return handoffs_;
}

}  // namespace keldan
