// windowsLineBreaks and memoText (see window_text.h).
#include "frontend/win32/window_text.h"

namespace keldan {

// Copies the text byte by byte and writes one "\r\n" wherever a break starts; memoText passes each
// line through this before joining, so both give the same breaks.
std::string windowsLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    out += "\r\n";
    // Steps over the "\n" of a pair: "a\r\nb" gets one break, "a\n\rb" two.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

std::string memoText(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += windowsLineBreaks(lines[i]);
  }
  return out;
}

}  // namespace keldan
