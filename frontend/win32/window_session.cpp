// connectWindow and runWindowFrontEnd: the window's events into the form, and the program's run
// from the single-instance rule to the end of the message loop.
#include "frontend/win32/window_session.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstdlib>
#include <iostream>

#include "app/main_form.h"
#include "app/startup_checks.h"
#include "frontend/headless/console.h"
#include "frontend/log_file.h"
#include "frontend/win32/main_window.h"
#include "frontend/win32/message_boxes.h"
#include "frontend/win32/win32_front_end.h"
#include "frontend/window_events.h"
#include "platform/instance.h"
#include "platform/paths.h"

namespace keldan {

namespace {

// COM for the user-interface thread (a single-threaded apartment) for the life of the run.
class ComApartment {
 public:
  ComApartment() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (ok_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool ok_;
};

// The window keeps a log as a headless run does (--log, or the default place): the tools' output,
// the notes for the record and the failures the platform layer could not overcome. Without a place
// for it they are dropped; the window still runs.
void openLog(const Options& options) {
  const std::string file = options.logFile.empty()
                               ? defaultLogFile([](const char* name) { return std::getenv(name); })
                               : options.logFile;
  std::string error;
  if (file.empty() || !sendToolOutputTo(file, error)) dropToolOutput();
}

void initCommonControls() {
  INITCOMMONCONTROLSEX icc = {};
  icc.dwSize = sizeof(icc);
  icc.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES;
  InitCommonControlsEx(&icc);
}

}  // namespace

void connectWindow(Win32FrontEnd& frontEnd, MainForm& form, MainWindow& window,
                   const BuildSteps& steps) {
  frontEnd.attach(form, window);
  window.setHandlers(windowEvents(form, steps, [&frontEnd](const std::function<void()>& handler) {
    frontEnd.runHandler(handler);
  }));
}

bool displayAvailable() { return true; }

int runWindowFrontEnd(const Options& options, int, char**) {
  std::cerr << headlessOnlyWarning(options);
  if (!platform::claimSingleInstance(WindowModel::kClassName)) {
    showMessageBox(nullptr, kSecondInstanceCaption, kSecondInstanceMessage);
    return 0;
  }
  openLog(options);
  ComApartment com;
  initCommonControls();

  Win32FrontEnd frontEnd;
  MainForm form(frontEnd, ToolStore::builtIn(), options.workspace);
  form.setFullCaptureAsked(options.fullCapture);
  MainWindow window(form.window(), screenDpi());
  if (!window.created()) {
    std::cerr << "keldan: cannot create the main window (no desktop?)\n" << usageLine() << "\n";
    return 2;
  }
  connectWindow(frontEnd, form, window, defaultBuildSteps());
  frontEnd.runHandler([&form] { form.FormCreate(); });
  if (frontEnd.runEnded()) return 0;
  window.syncFromModel();
  window.show();
  frontEnd.runMessageLoop();
  return 0;
}

}  // namespace keldan
