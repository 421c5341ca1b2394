// RecordingFrontEnd: a front end for tests that answers questions from a script and records,
// in order, everything the program showed or did through the front end.
//
// Questions take the next answer of the list ('y' or 'n'); once the list is used up each
// question gets its style's default button (0x2124: No, 0x24: Yes). Message pumping is only
// counted. It renders nothing.
#pragma once
#include <string>
#include <vector>

#include "app/front_end.h"

namespace keldan::testkit {

struct Recorded {
  enum class Kind { Message, Question, Note, Error, Process, Minimise, End, Closed };
  Kind kind = Kind::Message;
  std::string caption;    // message, question
  std::string text;       // message, question, note, error; the command line for a process
  unsigned style = 0;     // question
  bool answer = false;    // question
  ProcessRecord process;  // process
};

class RecordingFrontEnd : public FrontEnd {
 public:
  explicit RecordingFrontEnd(std::string answers = "") : answers_(std::move(answers)) {}

  void message(const std::string& caption, const std::string& text) override;
  bool question(const std::string& caption, const std::string& text, unsigned style) override;
  void pumpMessages() override { ++pumps; }
  void minimise() override;
  void endLoop() override;
  void closed() override;
  void error(const std::string& text) override;
  void note(const std::string& text) override;
  void processStarted(const ProcessRecord& record) override;  // thread-safe
  void story(const RunStory& story) override { story_ = story; }

  std::vector<Recorded> events;
  int pumps = 0;

  // Texts of the events of one kind, in order (command lines for processes).
  std::vector<std::string> texts(Recorded::Kind kind) const;
  // The kinds as short words, in order: "message", "question", ... (for compact expectations).
  std::vector<std::string> kinds() const;

 private:
  void add(Recorded r);
  std::string answers_;
  size_t nextAnswer_ = 0;
  RunStory story_;  // the last one given; a Closed event's text is what it kept
};

}  // namespace keldan::testkit
