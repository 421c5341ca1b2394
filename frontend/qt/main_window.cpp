// MainWindow: the window's frame and placement, the controls in their z-order and tab order, the
// model's changes applied as they come, and the user's clicks passed on to the handlers.
#include "frontend/qt/main_window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QShowEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "frontend/qt/control_widgets.h"

namespace keldan {

namespace {

QFont windowFont() {
  // The window's font is MS Sans Serif 8 pt; where it is missing a CJK sans-serif stands in.
  QFont font;
  font.setFamilies({"MS Sans Serif", "WenQuanYi Micro Hei", "Noto Sans CJK SC", "sans-serif"});
  font.setPointSize(8);
  return font;
}

int scaled(int pixels, double scale) { return static_cast<int>(pixels * scale + 0.5); }

}  // namespace

MainWindow::MainWindow(WindowModel& model, double scale) : model_(model), scale_(scale) {
  setObjectName("TQIMPE_center");
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QString::fromUtf8(WindowModel::kCaption));
  setFont(windowFont());
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  createControls();
  setTabOrder();
  model_.setListener([this](const WindowEvent& e) { follow(e); });
  placeOnScreen();
}

MainWindow::~MainWindow() { model_.setListener(nullptr); }

double MainWindow::windowScale() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? std::max(1.0, screen->logicalDotsPerInch() / 96.0) : 1.0;
}

QSize MainWindow::outerSize(double scale) {
  return QSize(scaled(WindowModel::kWidth, scale), scaled(WindowModel::kHeight, scale));
}

QMargins MainWindow::assumedFrame(double scale) {
  // A sizeable tool-window frame: 4-pixel borders and an 18-pixel small caption.
  const int border = scaled(4, scale);
  return QMargins(border, border + scaled(18, scale), border, border);
}

QWidget* MainWindow::controlWidget(const std::string& name) const {
  const auto it = widgets_.find(name);
  return it == widgets_.end() ? nullptr : it->second;
}

void MainWindow::createControls() {
  // In the model's order, so that later controls lie above earlier ones: the items above the
  // frame drawn around them, Label1 above Button1, Memo1 above everything.
  for (const Control& c : model_.controls()) {
    QWidget* widget = createControlWidget(c, this);
    widgets_[c.name] = widget;
    if (c.kind == ControlKind::RadioButton) {
      const std::string name = c.name;
      connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this,
              [this, name] { itemClicked(name); });
    } else if (c.kind == ControlKind::Button) {
      connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this, [this] {
        if (!runEnded_ && handlers_.confirm) handlers_.confirm();
      });
    }
  }
  syncFromModel();
}

void MainWindow::syncFromModel() {
  for (const Control& c : model_.controls()) applyControl(controlWidget(c.name), c, scale_);
  applyMemoLines(controlWidget("Memo1"), model_.memoLines());
  applyProgress(controlWidget("ProgressBar1"), model_.progress());
}

void MainWindow::showEvent(QShowEvent* event) {
  syncFromModel();
  QWidget::showEvent(event);
}

void MainWindow::setTabOrder() {
  std::vector<const Control*> ordered;
  for (const Control& c : model_.controls())
    if (c.tabOrder >= 0) ordered.push_back(&c);
  std::sort(ordered.begin(), ordered.end(),
            [](const Control* a, const Control* b) { return a->tabOrder < b->tabOrder; });
  for (size_t i = 1; i < ordered.size(); ++i)
    QWidget::setTabOrder(controlWidget(ordered[i - 1]->name), controlWidget(ordered[i]->name));
}

void MainWindow::follow(const WindowEvent& e) {
  switch (e.kind) {
    case WindowEvent::Kind::Control:
      applyControl(controlWidget(e.control->name), *e.control, scale_);
      break;
    case WindowEvent::Kind::Memo: {
      auto* memo = static_cast<QPlainTextEdit*>(controlWidget("Memo1"));
      applyMemoLines(memo, model_.memoLines());
      memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
      break;
    }
    case WindowEvent::Kind::Progress:
      applyProgress(controlWidget("ProgressBar1"), model_.progress());
      break;
  }
}

void MainWindow::itemClicked(const std::string& name) {
  // Only a change of the checked item counts, as with the Windows control; the model keeps the
  // group's one checked item.
  if (runEnded_ || model_.isChecked(name)) return;
  model_.setChecked(name, true);
  if (name == "RadioButton4" && handlers_.exitItem) handlers_.exitItem();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!runEnded_ && handlers_.closeRequest) handlers_.closeRequest();
  event->setAccepted(runEnded_);
}

void MainWindow::placeOnScreen() {
  const QSize outer = outerSize(scale_);
  const QMargins frame = assumedFrame(scale_);
  resize(outer.width() - frame.left() - frame.right(),
         outer.height() - frame.top() - frame.bottom());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // move() places the frame's corner.
    move(area.left() + (area.width() - outer.width()) / 2,
         area.top() + (area.height() - outer.height()) / 2);
  }
}

bool MainWindow::event(QEvent* e) {
  const bool handled = QWidget::event(e);
  if (!frameFitted_ && isVisible() &&
      (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show))
    fitFrame();
  return handled;
}

void MainWindow::fitFrame() {
  // Once the platform reports the real frame, the outer size and the centre follow from it.
  const QRect outerNow = frameGeometry();
  const QRect inner = geometry();
  if (outerNow.size() == inner.size()) return;
  frameFitted_ = true;
  const QSize outer = outerSize(scale_);
  resize(outer - (outerNow.size() - inner.size()));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.left() + (area.width() - outer.width()) / 2,
         area.top() + (area.height() - outer.height()) / 2);
  }
}

}  // namespace keldan
