// showMessageBox, showErrorBox and askQuestionBox (see message_boxes.h).
#include "frontend/win32/message_boxes.h"

#include "platform/win32/utf16.h"
#include "frontend/win32/window_text.h"

namespace keldan {

namespace {

// Both converted strings are temporaries that live until MessageBoxW returns, so their pointers
// stay valid while the box is open. Only the text has its line breaks converted, not the caption.
int box(HWND owner, const std::string& caption, const std::string& text, UINT style) {
  return MessageBoxW(owner, platform::toWide(windowsLineBreaks(text)).c_str(),
                     platform::toWide(caption).c_str(), style);
}

}  // namespace

void showMessageBox(HWND owner, const std::string& caption, const std::string& text) {
  box(owner, caption, text, MB_OK);
}

void showErrorBox(HWND owner, const std::string& caption, const std::string& text) {
  box(owner, caption, text, MB_OK | MB_ICONERROR);
}

bool askQuestionBox(const std::string& caption, const std::string& text, unsigned style) {
  // MessageBoxW returns 0 when it fails, so a box that could not be shown counts as No.
  return box(nullptr, caption, text, style) == IDYES;
}

}  // namespace keldan
