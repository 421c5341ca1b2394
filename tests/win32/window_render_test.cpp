// The Win32 main window against the window's table, read back through the system: class,
// caption, frame and size, each control's kind, place, caption and state, the bold label, the
// hints with their pause, the model's changes followed, keyboard focus, and the user's actions
// passed to the handlers. Runs on a Windows desktop (under Wine with a display).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/window_model.h"
#include "frontend/win32/main_window.h"
#include "platform/win32/utf16.h"
#include "platform/stop_request.h"

namespace keldan {
namespace {

// Builds a real MainWindow over a WindowModel and reads the result back with Win32 calls, so the
// tests see what the system holds and not what the window believes. Data runs both ways: model
// changes must appear in the controls, while clicks, keys and close messages must reach the model
// or the handlers, which the fixture counts. Messages are sent and not posted, so their effects
// can be checked on the next line. The stop request lies outside the fixture and outlives a test,
// so the test that uses it clears it.
std::string windowText(HWND window) {
  wchar_t text[512] = L"";
  GetWindowTextW(window, text, 512);
  return platform::fromWide(text);
}

std::string className(HWND window) {
  wchar_t name[128] = L"";
  GetClassNameW(window, name, 128);
  return platform::fromWide(name);
}

// GetWindowRect answers in screen coordinates, while the model's table is relative to the parent's
// client area. A null source window means the screen, and the RECT is mapped as two points.
RECT clientRectOf(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// EnumThreadWindows callback: the thread's tooltip window into *found.
BOOL CALLBACK findTooltip(HWND w, LPARAM found) {
  wchar_t name[64] = L"";
  GetClassNameW(w, name, 64);
  // Window class names ignore case. Returning TRUE goes on to the next window.
  if (lstrcmpiW(name, TOOLTIPS_CLASSW) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = w;
  return FALSE;
}

class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The progress bar and tooltip classes must be registered before MainWindow creates its
    // controls.
    INITCOMMONCONTROLSEX icc = {sizeof(icc),
                                ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    // At 96 dpi the table's pixels are screen pixels, so the tests can compare them unscaled.
    window = std::make_unique<MainWindow>(model, 96);
    // A fatal failure in SetUp keeps the test body from running without a window.
    ASSERT_TRUE(window->created());
    MainWindow::Handlers handlers;
    handlers.confirm = [this] { ++confirms; };
    handlers.exitItem = [this] { ++exits; };
    handlers.closeRequest = [this] { ++closes; };
    window->setHandlers(handlers);
  }

  HWND control(const char* name) const { return window->controlWindow(name); }

  // Brings the model to the started state before showing the window; the checked item 5 then holds
  // the focus.
  void startUpAsSetupldr() {
    for (const char* name : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton5"})
      model.setEnabled(name, true);
    model.setChecked("RadioButton5", true);
    model.setHint("RadioButton1", "第一行\r\r第三行");
    window->show();
  }

  // Takes a key the way a message loop would: the window's navigation gets it first, and only a
  // key it declines is translated and dispatched. The target is the focused control, so the window
  // must be shown beforehand.
  void pressKey(WPARAM key) {
    MSG msg = {};
    msg.hwnd = GetFocus();
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    if (!window->handleNavigationKey(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // Declared before the window, which refers to it, so that the window is destroyed first.
  WindowModel model;
  std::unique_ptr<MainWindow> window;
  int confirms = 0, exits = 0, closes = 0;
};

TEST_F(Win32WindowTest, WindowHasTheClassCaptionFrameAndOuterSize) {
  HWND w = window->handle();
  EXPECT_EQ(className(w), "TQIMPE_center");
  EXPECT_EQ(FindWindowW(L"TQIMPE_center", nullptr), w);  // what the single-instance rule finds
  EXPECT_EQ(windowText(w), "欢迎使用DirER");
  const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
  const LONG_PTR exStyle = GetWindowLongPtrW(w, GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  // An unowned main window: a taskbar button and an Alt+Tab entry, so no tool-window style
  // (which removes both and leaves a minimised window as a small bar on the desktop).
  EXPECT_EQ(GetWindow(w, GW_OWNER), nullptr);
  EXPECT_FALSE(exStyle & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 274);
  EXPECT_EQ(r.bottom - r.top, 285);
}

TEST_F(Win32WindowTest, ControlsHaveTheirKindPlaceCaptionAndInitialState) {
  struct Expected {
    const char* name;
    const char* windowClass;
    bool visible, enabled, checked;
  } table[] = {
      {"GroupBox1", "Button", true, true, false},
      {"RadioButton1", "Button", true, false, false},
      {"RadioButton2", "Button", true, false, false},
      {"RadioButton5", "Button", true, false, false},
      {"RadioButton3", "Button", true, false, false},
      {"RadioButton6", "Button", true, false, false},
      {"RadioButton4", "Button", true, true, true},
      {"Button1", "Button", true, true, false},
      {"Label1", "Static", false, false, false},
      {"ProgressBar1", "msctls_progress32", false, true, false},
      {"Memo1", "Edit", false, true, false},
  };
  // IsWindowVisible also requires the parent to be visible, so without this the visible column
  // would fail.
  window->show();
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    HWND c = control(e.name);
    ASSERT_NE(c, nullptr);
    const Control& m = model.control(e.name);
    EXPECT_STRCASEEQ(className(c).c_str(), e.windowClass);
    EXPECT_EQ(IsWindowVisible(c) != FALSE, e.visible);
    EXPECT_EQ(IsWindowEnabled(c) != FALSE, e.enabled);
    if (m.kind == ControlKind::RadioButton) {
      EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED, e.checked);
      // A plain BS_RADIOBUTTON does not check itself when clicked; the mark has to be set by the
      // program, which keeps it in step with the model.
      EXPECT_EQ(GetWindowLongPtrW(c, GWL_STYLE) & BS_TYPEMASK, BS_RADIOBUTTON);
    }
    // The memo's window text is its content, not a caption.
    if (m.kind != ControlKind::Memo && m.kind != ControlKind::ProgressBar) {
      EXPECT_EQ(windowText(c), m.caption);
    }
    const RECT r = clientRectOf(c);
    EXPECT_EQ(r.left, m.left);
    EXPECT_EQ(r.top, m.top);
    EXPECT_EQ(r.right - r.left, m.width);
    EXPECT_EQ(r.bottom - r.top, m.height);
  }
  EXPECT_EQ(GetWindowLongPtrW(control("GroupBox1"), GWL_STYLE) & BS_TYPEMASK, BS_GROUPBOX);
  EXPECT_TRUE(GetWindowLongPtrW(control("Memo1"), GWL_STYLE) & ES_READONLY);
  EXPECT_TRUE(GetWindowLongPtrW(control("Memo1"), GWL_STYLE) & ES_MULTILINE);
}

TEST_F(Win32WindowTest, ControlsScaleWithTheScreenDensity) {
  // A second window on the same model, at one and a half times the base density: the outer width
  // of 274 becomes 411.
  MainWindow large(model, 144);
  ASSERT_TRUE(large.created());
  const RECT r = clientRectOf(large.controlWindow("Button1"));
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.top, 320);
  EXPECT_EQ(r.right - r.left, 266);
  RECT outer;
  GetWindowRect(large.handle(), &outer);
  EXPECT_EQ(outer.right - outer.left, 411);
}

TEST_F(Win32WindowTest, LaterControlsLieAboveEarlierOnes) {
  // The memo covers the items; the items lie above their frame; the label above the button.
  auto above = [](HWND upper, HWND lower) {
    // GW_HWNDNEXT steps down the Z order, so meeting the lower window on the way proves it lies
    // beneath.
    for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
      if (w == lower) return true;
    return false;
  };
  EXPECT_TRUE(above(control("Memo1"), control("RadioButton1")));
  EXPECT_TRUE(above(control("RadioButton1"), control("GroupBox1")));
  EXPECT_TRUE(above(control("Label1"), control("Button1")));
}

TEST_F(Win32WindowTest, LabelIsBoldAndTheOthersAreNot) {
  auto weight = [](HWND c) {
    // Zeroed, so a control without a font yields weight 0 and matches neither expected value.
    LOGFONTW font = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0)), sizeof(font), &font);
    return font.lfWeight;
  };
  EXPECT_EQ(weight(control("Label1")), FW_BOLD);
  EXPECT_EQ(weight(control("Button1")), FW_NORMAL);
}

TEST_F(Win32WindowTest, WindowFollowsTheModel) {
  startUpAsSetupldr();
  EXPECT_EQ(SendMessageW(control("RadioButton5"), BM_GETCHECK, 0, 0), BST_CHECKED);
  // Item 4 starts out checked; checking item 5 must have cleared it.
  EXPECT_EQ(SendMessageW(control("RadioButton4"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // No syncFromModel call follows: these changes have to reach the controls by themselves.
  model.setVisible("Button1", false);
  model.setVisible("Label1", true);
  model.setEnabled("Label1", true);
  model.setCaption("Label1", "正在设置03PECORE的访问权限...");
  model.setVisible("ProgressBar1", true);
  model.setProgress(42);
  model.setVisible("Memo1", true);
  model.memoClear();
  model.memoAdd("CPU指令集：SSE");
  model.memoAdd("");
  model.memoAdd("捕获03PECORE已用时 3 秒");
  // Replaces only the last line, so the memo still has three, the empty one in the middle.
  model.memoReplaceLast("捕获03PECORE已用时 4 秒");
  EXPECT_FALSE(IsWindowVisible(control("Button1")));
  EXPECT_TRUE(IsWindowVisible(control("Label1")));
  EXPECT_EQ(windowText(control("Label1")), "正在设置03PECORE的访问权限...");
  EXPECT_EQ(SendMessageW(control("ProgressBar1"), PBM_GETPOS, 0, 0), 42);
  EXPECT_EQ(windowText(control("Memo1")), "CPU指令集：SSE\r\n\r\n捕获03PECORE已用时 4 秒");
}

TEST_F(Win32WindowTest, HintsShowTheirTextsForFiveSeconds) {
  startUpAsSetupldr();
  HWND tip = nullptr;
  // The tooltip is a top-level window and not a child of the main window, so it is looked up
  // through the thread.
  EnumThreadWindows(GetCurrentThreadId(), findTooltip, reinterpret_cast<LPARAM>(&tip));
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 5000);
  auto hintOf = [&](const char* name) {
    wchar_t text[512] = L"";
    TOOLINFOW info = {};
    info.cbSize = sizeof(info);
    // The tooltip finds a tool by this window and id pair, so both must equal the values it was
    // registered with.
    info.hwnd = window->handle();
    info.uId = reinterpret_cast<UINT_PTR>(control(name));
    info.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&info));
    return platform::fromWide(text);
  };
  // Each lone carriage return of the hint becomes a full Windows line break.
  EXPECT_EQ(hintOf("RadioButton1"), "第一行\r\n\r\n第三行");
  model.setHint("RadioButton5", "not shown: this item shows no hint");
  // Syncs explicitly, so the empty answer below cannot come from a hint still waiting to be passed
  // on.
  window->syncFromModel();
  EXPECT_EQ(hintOf("RadioButton5"), "");
}

TEST_F(Win32WindowTest, TabAndArrowsMoveTheFocusAsTheTableSays) {
  startUpAsSetupldr();
  EXPECT_EQ(GetFocus(), control("RadioButton5"));
  pressKey(VK_TAB);
  EXPECT_EQ(GetFocus(), control("Button1"));
  pressKey(VK_TAB);
  EXPECT_EQ(GetFocus(), control("RadioButton5"));
  pressKey(VK_DOWN);  // the next enabled item is selected as it takes the focus
  EXPECT_EQ(GetFocus(), control("RadioButton3"));
  EXPECT_TRUE(model.isChecked("RadioButton3"));
  EXPECT_EQ(exits, 0);
  // Moving onto this item is enough to call its handler; no confirming click is needed.
  pressKey(VK_DOWN);  // the exit item
  EXPECT_TRUE(model.isChecked("RadioButton4"));
  EXPECT_EQ(exits, 1);
}

TEST_F(Win32WindowTest, ClicksReachTheHandlersAndTheModel) {
  startUpAsSetupldr();
  SendMessageW(control("RadioButton1"), BM_CLICK, 0, 0);
  EXPECT_TRUE(model.isChecked("RadioButton1"));
  EXPECT_FALSE(model.isChecked("RadioButton5"));
  EXPECT_EQ(SendMessageW(control("RadioButton5"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SendMessageW(control("Button1"), BM_CLICK, 0, 0);
  EXPECT_EQ(confirms, 1);
  SendMessageW(control("RadioButton4"), BM_CLICK, 0, 0);
  EXPECT_EQ(exits, 1);
  // The close is only reported to the handler; the window must survive it.
  SendMessageW(window->handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(IsWindow(window->handle()));  // only FormClose ends the run
  // From here on clicks and closes are swallowed, so both counts stay at 1.
  window->setRunEnded();
  SendMessageW(control("Button1"), BM_CLICK, 0, 0);
  SendMessageW(window->handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(confirms, 1);
  EXPECT_EQ(closes, 1);
}

TEST_F(Win32WindowTest, EndOfSessionTakesTheCloseWithTheHangUpCode) {
  startUpAsSetupldr();
  // Clears what an earlier test may have left, since the check for 0 below depends on it.
  platform::clearStopRequest();
  // Agreeing to the query must not start the close yet, because the session end can still be
  // cancelled.
  EXPECT_EQ(SendMessageW(window->handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  SendMessageW(window->handle(), WM_ENDSESSION, FALSE, 0);  // the end was called off
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(platform::stopRequested(), 0);
  SendMessageW(window->handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(platform::stopRequested(), platform::kStopExitHangUp);
  platform::clearStopRequest();
}

TEST_F(Win32WindowTest, ProgressBarShowsTheHourglass) {
  startUpAsSetupldr();
  model.setVisible("ProgressBar1", true);
  const LRESULT handled =
      SendMessageW(window->handle(), WM_SETCURSOR,
                   reinterpret_cast<WPARAM>(control("ProgressBar1")), MAKELPARAM(HTCLIENT, 0));
  // TRUE tells the system that the cursor is already set, so it is not replaced by the default
  // one.
  EXPECT_EQ(handled, TRUE);
  // LoadCursorW returns a shared handle for system cursors, so comparing handles is enough.
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
}

}  // namespace
}  // namespace keldan
