// HeadlessFrontEnd: scripted answers, transcript events, and a readable echo of the dialogs on
// standard error.
#include "frontend/headless_front_end.h"

#include <iostream>

#include "support/step_ui.h"

namespace keldan {

namespace {

// Dialog texts use "\r" for line breaks; the echo shows them as line ends.
std::string readable(std::string text) {
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

}  // namespace

HeadlessFrontEnd::HeadlessFrontEnd(Transcript& transcript, std::vector<bool> answers)
    : transcript_(transcript), answers_(std::move(answers)) {}

void HeadlessFrontEnd::attach(WindowModel& window) {
  window.setListener([this, &window](const WindowEvent& e) {
    switch (e.kind) {
      case WindowEvent::Kind::Control:
        transcript_.write(controlEvent(*e.control));
        break;
      case WindowEvent::Kind::Memo:
        transcript_.write(memoEvent(window.memoLines()));
        break;
      case WindowEvent::Kind::Progress:
        transcript_.write(progressEvent(window.progress()));
        break;
    }
  });
}

void HeadlessFrontEnd::message(const std::string& caption, const std::string& text) {
  std::cerr << "[" << caption << "] " << readable(text) << "\n";
  transcript_.write(messageEvent(caption, text));
}

bool HeadlessFrontEnd::question(const std::string& caption, const std::string& text,
                                unsigned style) {
  const bool answer =
      nextAnswer_ < answers_.size() ? answers_[nextAnswer_++] : style != kStyleDefaultNo;
  std::cerr << "[" << readable(caption) << "] " << readable(text) << " -> "
            << (answer ? "yes" : "no") << "\n";
  transcript_.write(questionEvent(caption, text, style, answer));
  return answer;
}

void HeadlessFrontEnd::minimise() { transcript_.write(minimiseEvent()); }
void HeadlessFrontEnd::endLoop() { transcript_.write(endEvent()); }
void HeadlessFrontEnd::closed() { transcript_.write(closeEvent()); }

void HeadlessFrontEnd::error(const std::string& text) {
  std::cerr << "error: " << readable(text) << "\n";
  transcript_.write(errorEvent(text));
}

void HeadlessFrontEnd::note(const std::string& text) { transcript_.write(noteEvent(text)); }

void HeadlessFrontEnd::processStarted(const ProcessRecord& record) {
  transcript_.write(runEvent(record));
}

}  // namespace keldan
