// BoxDriver: answers the modal boxes a test provokes. It watches for the application's active
// modal widget, records each box (caption, text, icon, buttons, default button) and presses the
// next key of its list on it (Return, the default button, when the list is used up).
#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <vector>

namespace keldan::qttest {

struct SeenBox {
  QString caption;
  QString text;
  int icon = 0;           // QMessageBox::Icon
  QStringList buttons;    // button texts, in the order of the box
  QString defaultButton;  // text of the default button; "" when none
  QString answer;         // text of the button that ended the box
};

class BoxDriver {
 public:
  // keys: the keys pressed on each box in turn before Return; e.g. {Qt::Key_Escape} presses
  // Escape on the first box, then Return.
  explicit BoxDriver(std::vector<int> keys = {});
  ~BoxDriver();

  std::vector<SeenBox> boxes;

 private:
  void poll();

  QTimer timer_;
  std::vector<int> keys_;
  QObject* current_ = nullptr;
};

}  // namespace keldan::qttest
