// The main window TQIMPE_center drawn with plain Win32 controls: it renders a WindowModel and
// follows its changes (listener-driven), moves the keyboard focus as the window library does,
// shows the hints, and turns the user's actions into calls of its handlers (confirm, an item
// selected, a close request). It runs no build step itself and shows no dialog.
#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <string>

#include "app/window_model.h"
#include "frontend/window_events.h"

namespace keldan {

class MainWindow {
 public:
  using Handlers = WindowEvents;  // frontend/window_events.h

  // Registers the window class TQIMPE_center and creates the window, hidden, with every
  // control; dpi: pixels per inch of the screen (96 when the system is not DPI aware).
  // created() tells whether that worked.
  MainWindow(WindowModel& model, int dpi);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  bool created() const { return window_ != nullptr; }
  HWND handle() const { return window_; }
  HWND controlWindow(const std::string& name) const;
  int dpi() const { return dpi_; }

  void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
  // The run is over: close requests and user actions are ignored from now on.
  void setRunEnded() { runEnded_ = true; }

  // Applies the whole model again (hints change without notice: the start-up checks set them).
  void syncFromModel();
  // Shows the window and puts the focus on the first Tab stop.
  void show();

  // Tab, Shift+Tab and the arrow keys on the window or its controls; true when handled (the
  // message loop then neither translates nor dispatches the message).
  bool handleNavigationKey(const MSG& msg);

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void createFonts();
  void createControls();
  void createTooltips();
  void applyHint(const Control& control);
  void follow(const WindowEvent& event);
  void command(int id);
  void itemClicked(const std::string& name);
  void focusControl(const std::string& name);
  std::string controlNameOf(HWND child) const;
  LRESULT colourStatic(HDC dc, HWND child);

  WindowModel& model_;
  int dpi_;
  Handlers handlers_;
  HWND window_ = nullptr;
  HWND tooltip_ = nullptr;
  HFONT font_ = nullptr;
  HFONT boldFont_ = nullptr;
  std::map<std::string, HWND> controls_;
  std::map<std::string, std::wstring> hints_;  // the text each tool shows now
  bool runEnded_ = false;
};

// Pixels per inch of the primary screen.
int screenDpi();

}  // namespace keldan
