// The main window TQIMPE_center drawn with Qt: it renders a WindowModel and follows its changes
// (listener-driven), and turns the user's actions into calls of its handlers (confirm, the exit
// item, a close request). It runs no build step itself and shows no dialog.
#pragma once
#include <functional>
#include <map>
#include <string>

#include <QWidget>

#include "app/window_model.h"
#include "frontend/window_events.h"

namespace keldan {

class MainWindow : public QWidget {
 public:
  using Handlers = WindowEvents;  // frontend/window_events.h

  // scale: pixels per 96-dpi pixel; windowScale() for the primary screen.
  explicit MainWindow(WindowModel& model, double scale = windowScale());
  ~MainWindow() override;

  static double windowScale();
  // The outer size at 96 dpi (274 x 285) and the frame assumed until the platform reports one.
  static QSize outerSize(double scale);
  static QMargins assumedFrame(double scale);

  void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
  // The run is over: close events are accepted and user actions ignored from now on.
  void setRunEnded() { runEnded_ = true; }

  QWidget* controlWidget(const std::string& name) const;

  // Applies the whole model again (hints change without notice: the start-up checks set them).
  void syncFromModel();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void createControls();
  void setTabOrder();
  void follow(const WindowEvent& event);
  void itemClicked(const std::string& name);
  void placeOnScreen();
  void fitFrame();

  WindowModel& model_;
  double scale_;
  Handlers handlers_;
  std::map<std::string, QWidget*> widgets_;
  bool runEnded_ = false;
  bool frameFitted_ = false;
};

}  // namespace keldan
