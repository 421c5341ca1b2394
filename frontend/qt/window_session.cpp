// connectWindow and runWindowFrontEnd: the window's events into the form, and the program's run
// from the single-instance rule to the end of the event loop.
#include "frontend/qt/window_session.h"

#include <QApplication>
#include <QTimer>
#include <iostream>

#include "app/main_form.h"
#include "app/startup_checks.h"
#include "frontend/qt/dialogs.h"
#include "frontend/qt/main_window.h"
#include "frontend/qt/qt_front_end.h"
#include "frontend/window_events.h"
#include "platform/instance.h"
#include "platform/paths.h"
#include "platform/stop_request.h"

namespace keldan {

void connectWindow(QtFrontEnd& frontEnd, MainForm& form, MainWindow& window,
                   const BuildSteps& steps) {
  frontEnd.attach(form, window);
  window.setHandlers(windowEvents(form, steps, [&frontEnd](const std::function<void()>& handler) {
    frontEnd.runHandler(handler);
  }));
}

constexpr int kStopPollMs = 100;

int runWindowFrontEnd(const Options& options, int argc, char** argv) {
  std::cerr << headlessOnlyWarning(options);
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  if (!platform::claimSingleInstance(WindowModel::kClassName)) {
    showMessageBox(kSecondInstanceCaption, kSecondInstanceMessage);
    return 0;
  }
  QApplication::setApplicationName(QString::fromUtf8(WindowModel::kApplicationTitle));

  QtFrontEnd frontEnd;
  MainForm form(frontEnd, ToolStore::builtIn(), platform::executablePath());
  MainWindow window(form.window());
  connectWindow(frontEnd, form, window, defaultBuildSteps());
  // A signal takes the close path also while the window idles between events.
  platform::watchStopRequests();
  QTimer stopWatch;
  QObject::connect(&stopWatch, &QTimer::timeout, [&frontEnd, &form] {
    if (platform::stopRequested()) frontEnd.runHandler([&form] { form.closeIfStopRequested(); });
  });
  stopWatch.start(kStopPollMs);
  frontEnd.runHandler([&form] { form.FormCreate(); });
  if (!frontEnd.runEnded()) {
    window.show();
    QApplication::exec();
  }
  return platform::stopRequested();  // 0 unless a signal ended the run
}

}  // namespace keldan
