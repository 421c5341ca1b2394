// Dialog texts and question styles as the window shows them: the program writes line breaks as
// "\r" (or "\r\n"), and a question's style names its default button. Pure functions; no Qt here.
#pragma once
#include <string>

namespace keldan {

// The text with each "\r\n", lone "\r" and lone "\n" turned into one "\n".
std::string dialogText(const std::string& text);

// True when the style makes No the default button (MB_DEFBUTTON2 of a Yes/No box, as in 0x2124);
// Yes is the default otherwise (0x24).
bool noIsDefault(unsigned style);

}  // namespace keldan
