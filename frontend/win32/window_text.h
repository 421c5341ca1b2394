// Texts as the Win32 controls and boxes show them: the program writes line breaks as "\r" (or
// "\r\n"), the edit control and the boxes want "\r\n"; Memo1's lines are one text. Pure; UTF-8
// in and out (platform/win32/utf16.h converts at the system call).
#pragma once
#include <string>
#include <vector>

namespace keldan {

// Each "\r\n", lone "\r" and lone "\n" becomes "\r\n".
std::string windowsLineBreaks(const std::string& text);

// The lines joined by "\r\n" (no break after the last); each line's own breaks as above.
std::string memoText(const std::vector<std::string>& lines);

}  // namespace keldan
