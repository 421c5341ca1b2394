// Message, error and question boxes on QMessageBox, with the button texts of a Chinese Windows.
#include "frontend/qt/dialogs.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "frontend/qt/dialog_text.h"

namespace keldan {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The buttons as a Chinese Windows labels them; the dialog texts tell the user to press "是(Y)"
// or "否(N)". The mnemonic answers the plain letter key, as on Windows.
const char* const kOkText = "确定";
const char* const kYesText = "是(&Y)";
const char* const kNoText = "否(&N)";

// A Yes/No box that only an answer ends: Escape and the window's close are ignored.
class QuestionBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->matches(QKeySequence::Cancel)) {
      e->accept();
      return;
    }
    QMessageBox::keyPressEvent(e);
  }
  void closeEvent(QCloseEvent* e) override {
    if (!clickedButton()) {
      e->ignore();
      return;
    }
    QMessageBox::closeEvent(e);
  }
};

void prepare(QMessageBox& box, const std::string& caption, const std::string& text) {
  box.setWindowTitle(qs(caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(qs(dialogText(text)));
  box.setWindowModality(Qt::ApplicationModal);
}

std::unique_ptr<QMessageBox> makeOkBox(QMessageBox::Icon icon, const std::string& caption,
                                       const std::string& text) {
  auto box = std::make_unique<QMessageBox>();
  prepare(*box, caption, text);
  box->setIcon(icon);
  box->setStandardButtons(QMessageBox::Ok);
  box->button(QMessageBox::Ok)->setText(QString::fromUtf8(kOkText));
  box->setDefaultButton(QMessageBox::Ok);
  return box;
}

}  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const std::string& caption, const std::string& text) {
  return makeOkBox(QMessageBox::NoIcon, caption, text);
}

std::unique_ptr<QMessageBox> makeErrorBox(const std::string& caption, const std::string& text) {
  return makeOkBox(QMessageBox::Critical, caption, text);
}

std::unique_ptr<QMessageBox> makeQuestionBox(const std::string& caption, const std::string& text,
                                             unsigned style) {
  std::unique_ptr<QMessageBox> box = std::make_unique<QuestionBox>();
  prepare(*box, caption, text);
  box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  box->setIcon(QMessageBox::Question);
  box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  box->button(QMessageBox::Yes)->setText(QString::fromUtf8(kYesText));
  box->button(QMessageBox::No)->setText(QString::fromUtf8(kNoText));
  box->setDefaultButton(noIsDefault(style) ? QMessageBox::No : QMessageBox::Yes);
  return box;
}

void showMessageBox(const std::string& caption, const std::string& text) {
  makeMessageBox(caption, text)->exec();
}

void showErrorBox(const std::string& caption, const std::string& text) {
  makeErrorBox(caption, text)->exec();
}

bool askQuestionBox(const std::string& caption, const std::string& text, unsigned style) {
  const std::unique_ptr<QMessageBox> box = makeQuestionBox(caption, text, style);
  box->exec();
  return box->clickedButton() == box->button(QMessageBox::Yes);
}

}  // namespace keldan
