// A StepUi that records labels, messages and questions, answers from a list and throws on close.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "support/step_ui.h"

namespace keldan::testing_toolstore {

struct Closed {};  // thrown by close() and fail()

struct AskedQuestion {
  std::string caption, text;
  unsigned style;
};

class FakeStepUi : public StepUi {
 public:
  std::deque<bool> answers;  // used up in order; then No
  std::vector<std::string> labels, messages, failures, notes;
  std::vector<AskedQuestion> questions;
  std::vector<bool> progressVisible;
  int closes = 0;

  void setLabel(const std::string& text) override { labels.push_back(text); }
  void showProgressBar(bool visible) override { progressVisible.push_back(visible); }
  void pumpMessages() override {}
  void message(const std::string& text) override { messages.push_back(text); }
  bool ask(const std::string& caption, const std::string& text, unsigned style) override;
  void note(const std::string& text) override { notes.push_back(text); }
  void minimise() override {}
  void endRun() override {}
  [[noreturn]] void close() override;
  [[noreturn]] void fail(const std::string& text) override;
};

}  // namespace keldan::testing_toolstore
