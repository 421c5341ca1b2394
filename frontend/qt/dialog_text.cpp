// dialogText and noIsDefault: line breaks of dialog texts and the default button of a style.
#include "frontend/qt/dialog_text.h"

namespace keldan {

std::string dialogText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    out += '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

bool noIsDefault(unsigned style) {
  constexpr unsigned kDefaultButtonMask = 0xF00;  // MB_DEFMASK
  constexpr unsigned kSecondButton = 0x100;       // MB_DEFBUTTON2: No of a Yes/No box
  return (style & kDefaultButtonMask) == kSecondButton;
}

}  // namespace keldan
