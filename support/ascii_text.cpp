// Upper-casing and trimming of ASCII bytes (see ascii_text.h).
#include "support/ascii_text.h"

namespace keldan {

// Both functions work on plain byte ranges and return a new string, so the locale has no
// influence.
std::string upperAsciiText(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string trimControls(const std::string& text) {
  // The unsigned casts keep UTF-8 bytes from 0x80 up from comparing as negative and being trimmed.
  size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
  return text.substr(begin, end - begin);
}

}  // namespace keldan
