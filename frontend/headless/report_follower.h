// Turns the successive states of the report box (Memo1, all its lines each time) into the lines to
// print on a terminal, each once: a line is printed when it is added; a line that is then
// rewritten in place (the elapsed seconds of a capture) is printed once more in its last form
// when the rewriting stops (another line comes, the box is cleared, or the run ends).
#pragma once
#include <string>
#include <vector>

namespace keldan {

class ReportFollower {
 public:
  // shown: the box's lines when following starts (they are not printed).
  explicit ReportFollower(std::vector<std::string> shown = {""}) : shown_(std::move(shown)) {}

  // The lines to print for the box's new state.
  std::vector<std::string> follow(const std::vector<std::string>& lines);
  // The lines still owed at the end of the run.
  std::vector<std::string> finish();

 private:
  std::vector<std::string> shown_;
  bool lastRewritten_ = false;
};

}  // namespace keldan
