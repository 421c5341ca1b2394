// The program's boxes on MessageBoxW: the plain message (application title, OK, owned by the
// main window), the yes/no question (no owner, the caller's style: 0x2124 task-modal with No as
// the default button, 0x24 with Yes), the error box and the box of the single-instance rule.
// Texts are UTF-8 with "\r" line breaks. They know nothing of the build.
#pragma once
#include <windows.h>

#include <string>

namespace keldan {

void showMessageBox(HWND owner, const std::string& caption, const std::string& text);
void showErrorBox(HWND owner, const std::string& caption, const std::string& text);
// True when Yes was pressed.
bool askQuestionBox(const std::string& caption, const std::string& text, unsigned style);

}  // namespace keldan
