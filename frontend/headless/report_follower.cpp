// ReportFollower: additions, rewrites of the last line and clears, told apart by comparing the
// box's new lines with the ones seen last.
#include "frontend/headless/report_follower.h"

#include <algorithm>

namespace keldan {

std::vector<std::string> ReportFollower::follow(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  const size_t old = shown_.size();
  // A continuation keeps every earlier line but the last one as it was.
  const bool continues =
      old > 0 && lines.size() >= old && std::equal(shown_.begin(), shown_.end() - 1, lines.begin());
  if (!continues) {
    out = finish();
    for (const std::string& l : lines)
      if (!l.empty() || &l != &lines.front()) out.push_back(l);
    shown_ = lines;
    return out;
  }
  const bool lastChanged = lines[old - 1] != shown_[old - 1];
  if (lines.size() > old) {
    if (lastChanged || lastRewritten_) out.push_back(lines[old - 1]);  // its last form
    out.insert(out.end(), lines.begin() + static_cast<long>(old), lines.end());
    lastRewritten_ = false;
  } else if (lastChanged) {
    lastRewritten_ = true;
  }
  shown_ = lines;
  return out;
}

std::vector<std::string> ReportFollower::finish() {
  std::vector<std::string> out;
  if (lastRewritten_ && !shown_.empty()) out.push_back(shown_.back());
  lastRewritten_ = false;
  return out;
}

}  // namespace keldan
