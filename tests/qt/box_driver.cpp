// BoxDriver: records and answers modal message boxes by key presses.
#include "tests/qt/box_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace keldan::qttest {

// A 20 ms timer ticks inside the event loop that a modal box runs, so poll() acts while the test
// is still blocked in the call that opened the box. The first sight of a box adds its record. Each
// tick then presses one key, and the click that follows fills in the answer.
BoxDriver::BoxDriver(std::vector<int> keys) : keys_(std::move(keys)) {
  timer_.setInterval(20);
  QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
  timer_.start();
}

BoxDriver::~BoxDriver() { timer_.stop(); }

void BoxDriver::poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  if (box != current_) {
    current_ = box;
    SeenBox seen;
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
    if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text();
    boxes.push_back(seen);
    QObject::connect(box, &QMessageBox::buttonClicked, [this](QAbstractButton* b) {
      if (!boxes.empty()) boxes.back().answer = b->text();
    });
  }
  // One key per tick: with {Escape, Escape}, a box that ignores Escape gets Return on the third
  // tick.
  if (!keys_.empty()) {
    const int key = keys_.front();
    keys_.erase(keys_.begin());
    QTest::keyClick(box, static_cast<Qt::Key>(key));
    return;
  }
  QTest::keyClick(box, Qt::Key_Return);
}

}  // namespace keldan::qttest
