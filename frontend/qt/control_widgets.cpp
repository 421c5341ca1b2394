// createControlWidget and applyControl: the control kinds as Qt widgets.
#include "frontend/qt/control_widgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include "frontend/qt/dialog_text.h"

namespace keldan {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Adding 0.5 before the truncating cast rounds to the nearest pixel: 10 at scale 1.25 is 12.5 and
// becomes 13, while 13 is 16.25 and becomes 16.
int scaled(int pixels, double scale) { return static_cast<int>(pixels * scale + 0.5); }

// A radio item that answers a click anywhere on its rectangle, as the Windows control does, not
// only on its mark and caption text.
class RadioItem : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

QLabel* makeStatusLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  QPalette palette = label->palette();
  // All three groups take the active highlight colour, so the label looks the same when the window
  // loses focus or the label is disabled.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setColor(group, QPalette::WindowText,
                     palette.color(QPalette::Active, QPalette::Highlight));
  label->setPalette(palette);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(false);
  return label;
}

QProgressBar* makeProgressBar(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setRange(0, 100);
  bar->setTextVisible(false);
  bar->setCursor(Qt::WaitCursor);
  return bar;
}

QPlainTextEdit* makeMemo(QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // No scroll bars, as the report box has none; the window keeps its last line in view.
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The hidden bar still holds the scroll position: MainWindow::follow moves it to its maximum
  // after a memo change.
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return memo;
}

// The casts are unchecked, so the widget must be the one createControlWidget made for this same
// kind.
void applyCaption(QWidget* widget, const Control& control) {
  const QString caption = qs(control.caption);
  switch (control.kind) {
    case ControlKind::GroupBox:
      static_cast<QGroupBox*>(widget)->setTitle(caption);
      break;
    case ControlKind::RadioButton:
    case ControlKind::Button:
      static_cast<QAbstractButton*>(widget)->setText(caption);
      break;
    case ControlKind::Label:
      static_cast<QLabel*>(widget)->setText(caption);
      break;
    case ControlKind::ProgressBar:
    case ControlKind::Memo:
      break;
  }
}

}  // namespace

QWidget* createControlWidget(const Control& control, QWidget* parent) {
  // A new ControlKind needs a case here and in applyCaption; without one, widget would still be
  // null when it is dereferenced below the switch.
  QWidget* widget = nullptr;
  switch (control.kind) {
    case ControlKind::GroupBox:
      widget = new QGroupBox(parent);
      break;
    case ControlKind::RadioButton:
      widget = new RadioItem(parent);
      break;
    case ControlKind::Button:
      widget = new QPushButton(parent);
      break;
    case ControlKind::Label:
      widget = makeStatusLabel(parent);
      break;
    case ControlKind::ProgressBar:
      widget = makeProgressBar(parent);
      break;
    case ControlKind::Memo:
      widget = makeMemo(parent);
      break;
  }
  widget->setObjectName(qs(control.name));
  widget->setToolTipDuration(WindowModel::kHintHidePauseMs);
  return widget;
}

void applyControl(QWidget* widget, const Control& control, double scale) {
  widget->setGeometry(scaled(control.left, scale), scaled(control.top, scale),
                      scaled(control.width, scale), scaled(control.height, scale));
  applyCaption(widget, control);
  widget->setEnabled(control.enabled);
  // The cast gives null for the other kinds, so they skip the checked state.
  if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    if (radio->isChecked() != control.checked) {
      // Unchecking the checked item of an exclusive group needs the group's exclusivity off.
      radio->setAutoExclusive(false);
      // setChecked emits toggled but not clicked, so the window's click handler does not run
      // again. With exclusivity off, checking this item leaves its siblings as they are; each gets
      // its own state from its own applyControl call.
      radio->setChecked(control.checked);
      radio->setAutoExclusive(true);
    }
  }
  // An empty string removes a hint set earlier.
  widget->setToolTip(control.showHint ? qs(dialogText(control.hint)) : QString());
  widget->setVisible(control.visible);
}

// Replaces the whole text, which also loses the scroll position, so a caller that wants the last
// line in view scrolls afterwards. Lines "a" and "b" become "a\nb", with no break at the end.
void applyMemoLines(QWidget* memo, const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << qs(line);
  static_cast<QPlainTextEdit*>(memo)->setPlainText(text.join('\n'));
}

void applyProgress(QWidget* bar, int position) {
  // QProgressBar ignores a value outside the 0 to 100 range set in makeProgressBar and keeps its
  // old position.
  static_cast<QProgressBar*>(bar)->setValue(position);
}

}  // namespace keldan
