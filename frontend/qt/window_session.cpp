// connectWindow and runWindowFrontEnd: the window's events into the form, and the program's run
// from the single-instance rule to the end of the event loop.
#include "frontend/qt/window_session.h"

#include <QApplication>
#include <iostream>

#include "app/main_form.h"
#include "app/startup_checks.h"
#include "frontend/qt/dialogs.h"
#include "frontend/qt/main_window.h"
#include "frontend/qt/qt_front_end.h"
#include "platform/instance.h"
#include "platform/paths.h"

namespace keldan {

void connectWindow(QtFrontEnd& frontEnd, MainForm& form, MainWindow& window,
                   const BuildSteps& steps) {
  frontEnd.attach(form, window);
  MainWindow::Handlers handlers;
  handlers.confirm = [&frontEnd, &form, steps] {
    frontEnd.runHandler([&form, &steps] { Button1Click(form, steps); });
  };
  handlers.exitItem = [&frontEnd, &form] {
    frontEnd.runHandler([&form] { form.RadioButton4Click(); });
  };
  handlers.closeRequest = [&frontEnd, &form] {
    frontEnd.runHandler([&form] {
      form.setCloseExitCode(0);
      form.close();
    });
  };
  window.setHandlers(std::move(handlers));
}

int runWindowFrontEnd(const Options& options, int argc, char** argv) {
  if (!options.target.empty() || !options.answers.empty() || !options.transcriptFile.empty())
    std::cerr << "keldan: --target, --answers and --transcript apply to --headless only\n";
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
  frontEnd.runHandler([&form] { form.FormCreate(); });
  if (frontEnd.runEnded()) return 0;
  window.show();
  QApplication::exec();
  return 0;
}

}  // namespace keldan
