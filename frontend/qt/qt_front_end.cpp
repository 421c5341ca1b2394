// QtFrontEnd: the dialogs, the message pump and the ways a run ends, on Qt.
#include "frontend/qt/qt_front_end.h"

#include <QCoreApplication>

#include "frontend/qt/dialogs.h"
#include "frontend/qt/main_window.h"

namespace keldan {

// Marks the run as over and makes Qt's event loop return 0, in one of two ways: endRun also hides
// the window, while endLoop logs the end of the build and leaves the window as it is. Both tell
// the window too, so that it accepts close events from then on.
void QtFrontEnd::endRun() {
  runEnded_ = true;
  if (window_) {
    window_->setRunEnded();
    window_->hide();
  }
  QCoreApplication::exit(0);
}

void QtFrontEnd::showMessage(const std::string& caption, const std::string& text) {
  showMessageBox(caption, text);
}

bool QtFrontEnd::askQuestion(const std::string& caption, const std::string& text, unsigned style) {
  return askQuestionBox(caption, text, style);
}

void QtFrontEnd::pumpMessages() {
  QCoreApplication::processEvents();
  // Comes after the events, since a close handled among them may have ended the run.
  stopIfEnded();
}

void QtFrontEnd::minimise() {
  if (window_) window_->showMinimized();
}

void QtFrontEnd::endLoop() {
  logEndOfBuild();
  runEnded_ = true;
  if (window_) window_->setRunEnded();
  QCoreApplication::exit(0);
}

void QtFrontEnd::error(const std::string& text) {
  showErrorBox(WindowModel::kApplicationTitle, text);
}

}  // namespace keldan
