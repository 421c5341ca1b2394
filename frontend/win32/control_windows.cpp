// createControlWindow and applyControl: the control kinds as system controls.
#include "frontend/win32/control_windows.h"

#include <commctrl.h>

#include "platform/win32/utf16.h"
#include "frontend/win32/window_geometry.h"
#include "frontend/win32/window_text.h"

namespace keldan {

namespace {

// Turns the model's controls into system child windows. createControlWindow makes a window without
// text, size or visibility, and applyControl then gives it everything the model holds, so it must
// follow creation and can be repeated after any change. Memo lines and the progress position are
// not touched there and come through applyMemoLines and applyProgress. The model's UTF-8 text gets
// Windows line breaks before it is made wide.
struct WindowClassAndStyle {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

// Radio items are not automatic: a click reaches the model, which keeps the group's one
// checked item and checks the window back (applyControl).
WindowClassAndStyle classAndStyle(ControlKind kind) {
  switch (kind) {
    case ControlKind::GroupBox:
      return {L"BUTTON", BS_GROUPBOX, 0};
    case ControlKind::RadioButton:
      return {L"BUTTON", BS_RADIOBUTTON, 0};
    case ControlKind::Button:
      return {L"BUTTON", BS_PUSHBUTTON, 0};
    case ControlKind::Label:
      // SS_NOPREFIX shows an "&" in a label as it is, not as an underline mark.
      return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::ProgressBar:
      return {PROGRESS_CLASSW, 0, 0};
    case ControlKind::Memo:
      return {L"EDIT", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
              WS_EX_CLIENTEDGE};
  }
  // Reached only by a value outside the listed kinds.
  return {L"STATIC", 0, 0};
}

void setText(HWND window, const std::string& text) {
  SetWindowTextW(window, platform::toWide(windowsLineBreaks(text)).c_str());
}

}  // namespace

HWND createControlWindow(const Control& control, HWND parent, int id) {
  const WindowClassAndStyle cs = classAndStyle(control.kind);
  // For a child window the menu argument carries the control's id, which its WM_COMMAND messages
  // bring back to the parent.
  HWND window = CreateWindowExW(
      cs.exStyle, cs.className, L"", WS_CHILD | WS_CLIPSIBLINGS | cs.style, 0, 0, 0, 0, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (window && control.kind == ControlKind::ProgressBar)
    SendMessageW(window, PBM_SETRANGE32, 0, 100);
  return window;
}

void applyControl(HWND window, const Control& control, int dpi) {
  const PixelRect r = controlRect(control, dpi);
  // SWP_NOZORDER makes the null second argument ignored, so the stacking order stays, and
  // SWP_NOACTIVATE leaves the active window alone.
  SetWindowPos(window, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (control.kind != ControlKind::Memo && control.kind != ControlKind::ProgressBar) {
    const std::wstring caption = platform::toWide(windowsLineBreaks(control.caption));
    wchar_t current[256] = L"";
    GetWindowTextW(window, current, 256);
    // Compares in the converted form, as the window holds it, and skips an unchanged caption to
    // save a repaint. At most 255 characters are read back, so a longer caption differs and is set
    // each time.
    if (caption != current) setText(window, control.caption);
  }
  // The item does not change its own mark on a click, so the unchecked state has to be sent as
  // well as the checked one.
  if (control.kind == ControlKind::RadioButton)
    SendMessageW(window, BM_SETCHECK, control.checked ? BST_CHECKED : BST_UNCHECKED, 0);
  EnableWindow(window, control.enabled);
  // SW_SHOWNA shows the control without activating it.
  ShowWindow(window, control.visible ? SW_SHOWNA : SW_HIDE);
}

void applyMemoLines(HWND memo, const std::vector<std::string>& lines) {
  SetWindowTextW(memo, platform::toWide(memoText(lines)).c_str());
  // Keep the last line in view, as the report box follows its newest line.
  const int end = GetWindowTextLengthW(memo);
  // Equal start and end select nothing and put the caret after the last character; setting the
  // text had moved it to the start, and EM_SCROLLCARET scrolls to wherever it stands.
  SendMessageW(memo, EM_SETSEL, end, end);
  SendMessageW(memo, EM_SCROLLCARET, 0, 0);
}

// The position is a percentage, by the range 0 to 100 set at creation.
void applyProgress(HWND bar, int position) { SendMessageW(bar, PBM_SETPOS, position, 0); }

}  // namespace keldan
