// The recording StepUi of the tool-store tests.
#include "tests/support/fake_step_ui.h"

namespace keldan::testing_toolstore {

// Calls are recorded before they return or throw, so a test that catches Closed can still read
// them.
bool FakeStepUi::ask(const std::string& caption, const std::string& text, unsigned style) {
  questions.push_back({caption, text, style});
  if (answers.empty()) return false;
  bool answer = answers.front();
  answers.pop_front();
  return answer;
}

void FakeStepUi::close() {
  ++closes;
  // Both closing calls are noreturn, so throwing is how control gets back to the test.
  throw Closed{};
}

void FakeStepUi::fail(const std::string& text) {
  failures.push_back(text);
  ++closes;
  throw Closed{};
}

}  // namespace keldan::testing_toolstore
