// MainWindow: the window class and frame, the controls in the model's z-order, the model's
// changes applied as they come, hints, keyboard focus and the user's clicks passed on.
#include "frontend/win32/main_window.h"

#include <commctrl.h>

#include "frontend/win32/control_windows.h"
#include "frontend/win32/focus_order.h"
#include "platform/win32/utf16.h"
#include "frontend/win32/window_geometry.h"
#include "frontend/win32/window_text.h"
#include "platform/stop_request.h"

namespace keldan {

namespace {

constexpr int kFirstControlId = 100;
constexpr int kIconResource = 1;
constexpr int kFontPoints = 8;
constexpr int kHintWidth = 600;  // wide enough that only the text's own breaks wrap it

// A sizeable frame with a caption and no title-bar buttons. The window paints the face under its
// children: the group frame does not fill its inside. It is the program's one unowned window, so
// it keeps its taskbar button and Alt+Tab entry (the tool-window style would remove both, and a
// minimised tool window shrinks to a small bar at the bottom left of the desktop).
constexpr DWORD kWindowStyle = WS_POPUP | WS_CAPTION | WS_THICKFRAME;
constexpr DWORD kWindowExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

bool registerWindowClass(WNDPROC proc) {
  const std::wstring className = platform::toWide(WindowModel::kClassName);
  WNDCLASSEXW wc = {};
  if (GetClassInfoExW(GetModuleHandleW(nullptr), className.c_str(), &wc)) return true;
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(kIconResource));
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = className.c_str();
  return RegisterClassExW(&wc) != 0;
}

PixelRect workArea() {
  RECT r;
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0))
    r = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return PixelRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

}  // namespace

int screenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

MainWindow::MainWindow(WindowModel& model, int dpi) : model_(model), dpi_(dpi) {
  if (!registerWindowClass(&MainWindow::windowProc)) return;
  const PixelRect r = centredWindowRect(workArea(), dpi_);
  window_ =
      CreateWindowExW(kWindowExStyle, platform::toWide(WindowModel::kClassName).c_str(),
                      platform::toWide(WindowModel::kCaption).c_str(), kWindowStyle, r.left, r.top,
                      r.width, r.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!window_) return;
  createFonts();
  createControls();
  createTooltips();
  syncFromModel();
  model_.setListener([this](const WindowEvent& e) { follow(e); });
}

MainWindow::~MainWindow() {
  model_.setListener(nullptr);
  if (tooltip_) DestroyWindow(tooltip_);
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (font_) DeleteObject(font_);
  if (boldFont_) DeleteObject(boldFont_);
}

HWND MainWindow::controlWindow(const std::string& name) const {
  const auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

void MainWindow::createFonts() {
  // MS Sans Serif 8 pt; the system's font linking supplies the Chinese glyphs.
  const int height = fontHeight(kFontPoints, dpi_);
  for (HFONT* font : {&font_, &boldFont_})
    *font = CreateFontW(height, 0, 0, 0, font == &boldFont_ ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                        FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
}

void MainWindow::createControls() {
  // In the model's order, each above the ones before it: the items above the frame drawn
  // around them, Label1 above Button1, Memo1 above everything. The Tab order is the table's
  // own (handleNavigationKey), not this z-order.
  int id = kFirstControlId;
  for (const Control& c : model_.controls()) {
    HWND child = createControlWindow(c, window_, id++);
    if (!child) continue;
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageW(child, WM_SETFONT,
                 reinterpret_cast<WPARAM>(c.kind == ControlKind::Label ? boldFont_ : font_), FALSE);
    controls_[c.name] = child;
  }
}

void MainWindow::createTooltips() {
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  if (!tooltip_) return;
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, scaledPixels(kHintWidth, dpi_));
  SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, WindowModel::kHintHidePauseMs);
  for (const Control& c : model_.controls()) {
    hints_[c.name] = L"";
    TOOLINFOW info = {};
    info.cbSize = sizeof(info);
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = window_;
    info.uId = reinterpret_cast<UINT_PTR>(controlWindow(c.name));
    info.lpszText = &hints_[c.name][0];
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
}

void MainWindow::applyHint(const Control& control) {
  if (!tooltip_) return;
  std::wstring& text = hints_[control.name];
  const std::wstring wanted =
      control.showHint ? platform::toWide(windowsLineBreaks(control.hint)) : std::wstring();
  if (text == wanted) return;
  text = wanted;
  TOOLINFOW info = {};
  info.cbSize = sizeof(info);
  info.hwnd = window_;
  info.uId = reinterpret_cast<UINT_PTR>(controlWindow(control.name));
  info.lpszText = &text[0];
  // A control without a hint gets the empty text, which shows no tip.
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void MainWindow::syncFromModel() {
  for (const Control& c : model_.controls()) {
    if (HWND child = controlWindow(c.name)) applyControl(child, c, dpi_);
    applyHint(c);
  }
  applyMemoLines(controlWindow("Memo1"), model_.memoLines());
  applyProgress(controlWindow("ProgressBar1"), model_.progress());
}

void MainWindow::show() {
  syncFromModel();
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  focusControl(nextTabStop(model_, "", true));
}

void MainWindow::follow(const WindowEvent& e) {
  switch (e.kind) {
    case WindowEvent::Kind::Control:
      if (HWND child = controlWindow(e.control->name)) applyControl(child, *e.control, dpi_);
      applyHint(*e.control);
      break;
    case WindowEvent::Kind::Memo:
      applyMemoLines(controlWindow("Memo1"), model_.memoLines());
      break;
    case WindowEvent::Kind::Progress:
      applyProgress(controlWindow("ProgressBar1"), model_.progress());
      break;
  }
}

std::string MainWindow::controlNameOf(HWND child) const {
  for (const auto& entry : controls_)
    if (entry.second == child) return entry.first;
  return "";
}

void MainWindow::focusControl(const std::string& name) {
  if (HWND child = controlWindow(name)) SetFocus(child);
}

bool MainWindow::handleNavigationKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || !window_ || runEnded_) return false;
  if (msg.hwnd != window_ && GetParent(msg.hwnd) != window_) return false;
  const std::string current = controlNameOf(GetFocus());
  std::string next;
  if (msg.wParam == VK_TAB) {
    next = nextTabStop(model_, current, (GetKeyState(VK_SHIFT) & 0x8000) == 0);
  } else if (msg.wParam == VK_UP || msg.wParam == VK_LEFT || msg.wParam == VK_DOWN ||
             msg.wParam == VK_RIGHT) {
    next = nextRadioItem(model_, current, msg.wParam == VK_DOWN || msg.wParam == VK_RIGHT);
    if (next.empty()) return false;  // the memo scrolls with its arrows
  } else {
    return false;
  }
  if (next.empty()) return true;
  focusControl(next);
  // An item reached with the arrows is selected, as the radio control does on focus.
  if (model_.control(next).kind == ControlKind::RadioButton) itemClicked(next);
  return true;
}

void MainWindow::itemClicked(const std::string& name) {
  // Only a change of the checked item counts, as with the Windows control; the model keeps the
  // group's one checked item.
  if (runEnded_ || model_.isChecked(name)) return;
  model_.setChecked(name, true);
  if (name == "RadioButton4" && handlers_.exitItem) handlers_.exitItem();
}

void MainWindow::command(int id) {
  const auto& controls = model_.controls();
  const int index = id - kFirstControlId;
  if (index < 0 || index >= static_cast<int>(controls.size())) return;
  const Control& c = controls[static_cast<size_t>(index)];
  if (c.kind == ControlKind::RadioButton) {
    itemClicked(c.name);
  } else if (c.kind == ControlKind::Button && !runEnded_ && handlers_.confirm) {
    handlers_.confirm();
  }
}

LRESULT MainWindow::colourStatic(HDC dc, HWND child) {
  if (child == controlWindow("Label1")) {
    // Bold text in the highlight colour on the window's face.
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  if (child == controlWindow("Memo1")) {
    // The read-only report box keeps the window colour of a text box.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }
  return DefWindowProcW(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                        reinterpret_cast<LPARAM>(child));
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* self = static_cast<MainWindow*>(create->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) command(LOWORD(wParam));
      return 0;
    case WM_CTLCOLORSTATIC:
      return colourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SETCURSOR:
      // The progress bar shows the hourglass.
      if (reinterpret_cast<HWND>(wParam) == controlWindow("ProgressBar1")) {
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
        return TRUE;
      }
      break;
    case WM_CLOSE:
      // Every close goes through FormClose; the window itself is destroyed with this object.
      if (!runEnded_ && handlers_.closeRequest) handlers_.closeRequest();
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;  // the session may end: the restore runs when it does (WM_ENDSESSION)
    case WM_ENDSESSION:
      // Log-off or shut-down: the system may end the process once this returns, so the close
      // (the restore first) runs here, as for a console close, and the run ends with 129.
      if (wParam && !runEnded_) {
        platform::requestStop(platform::kStopExitHangUp);
        if (handlers_.closeRequest) handlers_.closeRequest();
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace keldan
