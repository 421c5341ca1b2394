// Shell wildcard matching (see glob_match.h).
#include "tools/mkisofs/glob_match.h"

namespace keldan::tools {
namespace {

// Matches the set starting at pattern[p] ('[') against c; `end` gets the index after ']'.
// A '[' without a closing ']' is a literal '['.
bool setMatches(const std::string& pattern, size_t p, char c, size_t& end) {
  size_t i = p + 1;
  bool negate = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negate) ++i;
  bool found = false;
  // A ']' in first place is a member, not the end: "[]a]" matches ']' or 'a'.
  for (bool first = true; i < pattern.size() && (first || pattern[i] != ']'); first = false) {
    char low = pattern[i];
    char high = low;
    // A '-' just before the closing ']' is an ordinary member, as in "[a-]".
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      high = pattern[i + 2];
      i += 2;
    }
    found = found || (low <= c && c <= high);
    ++i;
  }
  if (i >= pattern.size()) {
    end = p + 1;
    return c == '[';
  }
  end = i + 1;
  return found != negate;
}

}  // namespace

// Walks both strings once and remembers only the latest '*'. On a mismatch that star takes one
// more character and matching resumes after it: "*ab" on "aab" fails at the second 'a', restarts
// at t = 1 and succeeds. Earlier stars need no retry, since the latest one can absorb whatever
// they would.
bool globMatches(const std::string& pattern, const std::string& text) {
  size_t p = 0, t = 0;
  size_t starP = std::string::npos, starT = 0;
  while (t < text.size()) {
    size_t next = p + 1;
    bool step = false;
    if (p < pattern.size()) {
      char pc = pattern[p];
      if (pc == '*') {
        starP = p++;
        starT = t;
        continue;
      }
      if (pc == '?') {
        step = true;
      } else if (pc == '[') {
        step = setMatches(pattern, p, text[t], next);
      } else if (pc == '\\' && p + 1 < pattern.size()) {
        step = pattern[p + 1] == text[t];
        next = p + 2;
      } else {
        step = pc == text[t];
      }
    }
    if (step) {
      p = next;
      ++t;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The text is used up, so anything left besides stars means no match.
  return p == pattern.size();
}

}  // namespace keldan::tools
