// RecordingFrontEnd: scripted answers and an ordered record of front-end calls.
#include "tests/common/recording_front_end.h"

#include <mutex>

#include "support/step_ui.h"

namespace keldan::testkit {

namespace {
// Each front-end call becomes a Recorded built by make and appended by add, which holds this lock
// so that entries from two threads do not collide. Questions also move through the answer script,
// and closed() takes its text from the story given last. texts and kinds then read the finished
// list for the expectations.
std::mutex recordMutex;  // processes may start on the worker thread

Recorded make(Recorded::Kind kind, const std::string& caption = "", const std::string& text = "") {
  Recorded r;
  r.kind = kind;
  r.caption = caption;
  r.text = text;
  return r;
}
}  // namespace

void RecordingFrontEnd::add(Recorded r) {
  std::lock_guard<std::mutex> lock(recordMutex);
  events.push_back(std::move(r));
}

void RecordingFrontEnd::message(const std::string& caption, const std::string& text) {
  add(make(Recorded::Kind::Message, caption, text));
}

bool RecordingFrontEnd::question(const std::string& caption, const std::string& text,
                                 unsigned style) {
  bool answer = style != kStyleDefaultNo;  // the default button
  // Characters other than y and n are skipped, so with "y, n" the first question gets yes and the
  // second no. When the script runs out, the default set above stands.
  while (nextAnswer_ < answers_.size()) {
    char c = answers_[nextAnswer_++];
    if (c == 'y' || c == 'Y') {
      answer = true;
      break;
    }
    if (c == 'n' || c == 'N') {
      answer = false;
      break;
    }
  }
  Recorded r = make(Recorded::Kind::Question, caption, text);
  r.style = style;
  r.answer = answer;
  add(r);
  return answer;
}

void RecordingFrontEnd::minimise() { add(make(Recorded::Kind::Minimise)); }
void RecordingFrontEnd::endLoop() { add(make(Recorded::Kind::End)); }
void RecordingFrontEnd::closed() {
  std::string kept;
  // Joined with "; " between the items, so kept items "a" and "b" give "a; b" and no items give an
  // empty text.
  for (const std::string& item : story_.kept) kept += (kept.empty() ? "" : "; ") + item;
  add(make(Recorded::Kind::Closed, "", kept));
}
void RecordingFrontEnd::error(const std::string& text) {
  add(make(Recorded::Kind::Error, "", text));
}
void RecordingFrontEnd::note(const std::string& text) { add(make(Recorded::Kind::Note, "", text)); }

void RecordingFrontEnd::processStarted(const ProcessRecord& record) {
  Recorded r = make(Recorded::Kind::Process, "", record.command);
  r.process = record;
  add(r);
}

std::vector<std::string> RecordingFrontEnd::texts(Recorded::Kind kind) const {
  std::vector<std::string> out;
  for (const Recorded& r : events)
    if (r.kind == kind) out.push_back(r.text);
  return out;
}

std::vector<std::string> RecordingFrontEnd::kinds() const {
  // Indexed by the enum's value, so these words must stay in the order of Recorded::Kind.
  static const char* const names[] = {"message", "question", "note", "error",
                                      "process", "minimise", "end",  "closed"};
  std::vector<std::string> out;
  for (const Recorded& r : events) out.push_back(names[static_cast<int>(r.kind)]);
  return out;
}

}  // namespace keldan::testkit
