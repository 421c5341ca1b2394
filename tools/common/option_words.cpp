// ASCII case-insensitive comparison of option words (see option_words.h).
#include "tools/common/option_words.h"

namespace keldan::tools {

std::string lowerAscii(std::string text) {
  for (char& c : text) {
    // Bytes outside A to Z, such as those of UTF-8 letters, stay as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
  // The cheap size test comes first and avoids two copies for words of different length.
  return a.size() == b.size() && lowerAscii(a) == lowerAscii(b);
}

bool startsWithIgnoreCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace keldan::tools
