// QtFrontEnd: the dialogs, the message pump and the ways a run ends, on Qt.
#include "frontend/qt/qt_front_end.h"

#include <QCoreApplication>
#include <iostream>

#include "app/main_form.h"
#include "frontend/guarded_run.h"
#include "frontend/qt/dialogs.h"
#include "frontend/qt/main_window.h"

namespace keldan {

void QtFrontEnd::attach(MainForm& form, MainWindow& window) {
  form_ = &form;
  window_ = &window;
}

void QtFrontEnd::runHandler(const std::function<void()>& handler) {
  if (runEnded_) return;
  if (runGuarded(*this, form_, handler)) endRun();
}

void QtFrontEnd::endRun() {
  runEnded_ = true;
  if (window_) {
    window_->setRunEnded();
    window_->hide();
  }
  QCoreApplication::exit(0);
}

void QtFrontEnd::stopIfEnded() const {
  if (runEnded_) throw EndOfRun{0};
}

void QtFrontEnd::message(const std::string& caption, const std::string& text) {
  showMessageBox(caption, text);
  stopIfEnded();
}

bool QtFrontEnd::question(const std::string& caption, const std::string& text, unsigned style) {
  const bool yes = askQuestionBox(caption, text, style);
  stopIfEnded();
  return yes;
}

void QtFrontEnd::pumpMessages() {
  QCoreApplication::processEvents();
  stopIfEnded();
}

void QtFrontEnd::minimise() {
  if (window_) window_->showMinimized();
}

void QtFrontEnd::endLoop() {
  runEnded_ = true;
  if (window_) window_->setRunEnded();
  QCoreApplication::exit(0);
}

void QtFrontEnd::closed() {
  // The close-time restore has run; the window goes away and handles nothing more.
  endRun();
}

void QtFrontEnd::error(const std::string& text) {
  showErrorBox(WindowModel::kApplicationTitle, text);
}

void QtFrontEnd::note(const std::string& text) { std::cerr << "keldan: " << text << "\n"; }

void QtFrontEnd::processStarted(const ProcessRecord&) {}

}  // namespace keldan
