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
#include "frontend/qt/workspace_chooser.h"
#include "frontend/run_log.h"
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

namespace {

// Qt's own warnings go to the run's log with the rest, never to the terminal.
void logQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
  programLog().write("qt: " + message.toStdString());
}

}  // namespace

int runWindowFrontEnd(const Options& options, int argc, char** argv) {
  std::cerr << headlessOnlyWarning(options);
  qInstallMessageHandler(logQtMessage);
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  if (!platform::claimSingleInstance(WindowModel::kClassName,
                                     platform::hostPath(options.workspace))) {
    const std::string running = platform::runningInstance(WindowModel::kClassName);
    programLog().write("another instance is running" +
                       (running.empty() ? std::string() : " on " + running));
    showMessageBox(kSecondInstanceCaption, kSecondInstanceMessage);
    return 0;
  }
  QApplication::setApplicationName(QString::fromUtf8(WindowModel::kApplicationTitle));

  // Started where no folder is a workspace: the user chooses one before the start-up checks.
  std::string workspace = options.workspace;
  if (workspace.empty()) {
    workspace = chooseWorkspaceFolder();
    if (workspace.empty() || !platform::setCurrentFolder(workspace)) return 0;
  }
  QtFrontEnd frontEnd;
  MainForm form(frontEnd, ToolStore::builtIn(), workspace);
  form.setFullCaptureAsked(options.fullCapture);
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
