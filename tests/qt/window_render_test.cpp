// The main window rendered on the offscreen platform: every control's widget, place, size,
// caption and state against the window's table; the frame, the hints, the tab order; the model's
// changes followed (the capture display); the user's choices passed to the model and handlers.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <string>
#include <vector>

#include "app/window_model.h"
#include "frontend/qt/main_window.h"
#include "tests/qt/screenshot.h"

namespace keldan {
namespace {

// Builds a MainWindow over the fixture's WindowModel in each test and checks the traffic both
// ways. Changes made on the model must show in the widgets; clicks and keys on the widgets must
// come back as the model's checked item or as a handler call. Widgets are looked up by control
// name through controlWidget(). Tests that read visibility or send input show the window first and
// wait until it is exposed, because a child of a hidden window does not count as visible.
struct Expected {
  const char* name;
  const char* qtClass;
  int left, top, width, height;
  const char* caption;
  bool enabled, visible, checked;
};

// The window at creation, before the start-up checks.
const Expected kInitialTable[] = {
    {"GroupBox1", "QGroupBox", 16, 16, 233, 185, "请选择一个项目", true, true, false},
    {"RadioButton1", "QRadioButton", 40, 41, 180, 25, "制作BOOTMGR 引导的ISO", false, true, false},
    {"RadioButton2", "QRadioButton", 40, 66, 180, 25, "制作GRUB4DOS引导的ISO", false, true, false},
    {"RadioButton5", "QRadioButton", 40, 91, 180, 25, "制作SETUPLDR引导的ISO", false, true, false},
    {"RadioButton3", "QRadioButton", 40, 116, 180, 25, "安装到硬盘或USB移动盘", false, true, false},
    {"RadioButton6", "QRadioButton", 40, 141, 180, 25, "制作UD盘（启动区隐藏）", false, true,
     false},
    {"RadioButton4", "QRadioButton", 40, 166, 180, 25, "退   出", true, true, true},
    {"Button1", "QPushButton", 40, 213, 177, 25, "确认", true, true, false},
    {"Label1", "QLabel", 18, 213, 230, 22, "", false, false, false},
    {"ProgressBar1", "QProgressBar", 18, 232, 228, 10, nullptr, true, false, false},
    {"Memo1", "QPlainTextEdit", 1, 1, 256, 193, nullptr, true, false, false},
};

// Push and radio buttons both answer through QAbstractButton. The bar and the memo match no
// branch; their rows hold a null caption, so the table test never compares them.
QString captionOf(QWidget* w) {
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  return QString();
}

// False for widgets that are no buttons, so the checked column can be compared on every row.
bool isChecked(QWidget* w) {
  auto* b = qobject_cast<QAbstractButton*>(w);
  return b && b->isChecked();
}

// GoogleTest builds a new fixture for each test, so every model starts from its initial state. As
// a fixture member it also outlives the window, a local of the test body that works on it.
class WindowRender : public testing::Test {
 protected:
  WindowModel model;
};

TEST_F(WindowRender, EveryControlMatchesTheTable) {
  MainWindow window(model, 1.0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const Expected& e : kInitialTable) {
    SCOPED_TRACE(e.name);
    QWidget* w = window.controlWidget(e.name);
    // Must be an ASSERT: the lines below dereference w.
    ASSERT_NE(w, nullptr);
    // Compares the exact class name; a qobject_cast would let a subclass pass as well.
    EXPECT_STREQ(w->metaObject()->className(), e.qtClass);
    EXPECT_EQ(w->parentWidget(), &window)
        << "every control, the six items too, is a child of the window";
    // geometry() is relative to the parent, so the table's numbers are window coordinates only
    // because of the parent check above.
    EXPECT_EQ(w->geometry(), QRect(e.left, e.top, e.width, e.height));
    // A null caption means not compared, while the "" of Label1 demands an empty text.
    if (e.caption) {
      EXPECT_EQ(captionOf(w), QString::fromUtf8(e.caption));
    }
    EXPECT_EQ(w->isEnabled(), e.enabled);
    EXPECT_EQ(w->isVisible(), e.visible);
    EXPECT_EQ(isChecked(w), e.checked);
  }
  EXPECT_TRUE(qobject_cast<QRadioButton*>(window.controlWidget("RadioButton1"))->autoExclusive());
  EXPECT_TRUE(qobject_cast<QPlainTextEdit*>(window.controlWidget("Memo1"))->isReadOnly());
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(window.controlWidget("Memo1"))->toPlainText(), "");
  EXPECT_TRUE(qobject_cast<QProgressBar*>(window.controlWidget("ProgressBar1"))->cursor().shape() ==
              Qt::WaitCursor);
  EXPECT_TRUE(qttest::saveScreenshot(window, "window-created"));
}

TEST_F(WindowRender, FrameCaptionAndPlacement) {
  MainWindow window(model, 1.0);
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("欢迎使用DirER"));
  const Qt::WindowFlags flags = window.windowFlags();
  // The window types share bits (Qt::Tool contains those of Qt::Dialog and Qt::Popup), so the type
  // is compared as a whole under the mask.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  for (Qt::WindowType absent : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
    EXPECT_FALSE(flags & absent) << absent;

  // Outer size 274 x 285: the client area plus the frame (the assumed one until the platform
  // reports its own), centred on the screen.
  const QMargins frame = MainWindow::assumedFrame(1.0);
  // size() leaves the frame out, so the margins are added back before comparing with the outer
  // size.
  EXPECT_EQ(window.size().grownBy(frame), QSize(274, 285));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // pos() of a top-level widget includes the frame, hence the outer 274 x 285 here. In an area 800
  // wide starting at 0, the left edge is (800 - 274) / 2 = 263.
  EXPECT_EQ(window.pos(),
            QPoint(area.left() + (area.width() - 274) / 2, area.top() + (area.height() - 285) / 2));
  // Everything the window holds fits in its client area.
  for (const Control& c : model.controls())
    EXPECT_TRUE(window.rect().contains(window.controlWidget(c.name)->geometry())) << c.name;
}

TEST_F(WindowRender, ScalesWithTheScreenDensity) {
  MainWindow window(model, 1.5);
  // Halves round up: 285 * 1.5 = 427.5 gives 428.
  EXPECT_EQ(MainWindow::outerSize(1.5), QSize(411, 428));
  // Position and size are rounded separately: top 61.5 gives 62 and height 37.5 gives 38. Rounding
  // the bottom edge instead (66 * 1.5 = 99) would give a height of 37.
  EXPECT_EQ(window.controlWidget("RadioButton1")->geometry(), QRect(60, 62, 270, 38));
  EXPECT_EQ(window.controlWidget("Memo1")->geometry(), QRect(2, 2, 384, 290));
}

TEST_F(WindowRender, Label1IsBoldInTheHighlightColour) {
  MainWindow window(model, 1.0);
  auto* label = qobject_cast<QLabel*>(window.controlWidget("Label1"));
  EXPECT_TRUE(label->font().bold());
  // Compared with the window's own palette, so the test holds under any colour scheme.
  EXPECT_EQ(label->palette().color(QPalette::WindowText),
            window.palette().color(QPalette::Highlight));
}

TEST_F(WindowRender, HintsOnlyWhereShownWithLineBreaksAndFiveSeconds) {
  MainWindow window(model, 1.0);
  const struct {
    const char* name;
    const char* tip;  // expected tooltip
  } kCases[] = {
      {"RadioButton1", "一\n\n二"}, {"RadioButton2", "一\n\n二"},
      {"RadioButton3", "一\n\n二"}, {"RadioButton6", "一\n\n二"},
      {"Button1", "一\n\n二"},      {"RadioButton5", ""},
      {"RadioButton4", ""},         {"GroupBox1", ""},
  };
  // All eight controls get the same hint, so an empty tooltip below proves that the hint was held
  // back, not that none was set.
  for (const auto& c : kCases) model.setHint(c.name, "一\r\r二");
  window.show();  // the start-up checks set the hints before the window is shown
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QWidget* w = window.controlWidget(c.name);
    EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.tip));
    EXPECT_EQ(w->toolTipDuration(), 5000);
  }
}

// Of the controls that take the focus by Tab (the frame and the bar take none).
TEST_F(WindowRender, TabOrderFollowsTheTable) {
  MainWindow window(model, 1.0);
  // Differs from the row order of kInitialTable: there RadioButton6 stands before RadioButton4,
  // here it comes after Button1.
  const std::vector<std::string> order = {"RadioButton1", "RadioButton2", "RadioButton5",
                                          "RadioButton3", "RadioButton4", "Button1",
                                          "RadioButton6", "Memo1"};
  std::vector<std::string> seen;
  QWidget* w = window.controlWidget("RadioButton1");
  // The focus chain is a ring with no end. The step limit turns a missing control into a failed
  // comparison instead of an endless loop.
  for (int steps = 0; steps < 200 && seen.size() < order.size();
       ++steps, w = w->nextInFocusChain()) {
    const std::string name = w->objectName().toStdString();
    // The chain also holds widgets that are not controls, such as the inner parts of the memo; the
    // lookup by name drops them. Enabled state is not asked, so the disabled items count too.
    if (window.controlWidget(name) == w && (w->focusPolicy() & Qt::TabFocus) &&
        std::find(seen.begin(), seen.end(), name) == seen.end())
      seen.push_back(name);
  }
  EXPECT_EQ(seen, order);
}

// The window during a 2003 PE capture: the pipeline has hidden the items and the button and shows
// the label, the report and the bar.
void driveIntoCapture(WindowModel& m) {
  for (const char* item : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4",
                           "RadioButton5", "RadioButton6", "Button1"})
    m.setEnabled(item, false);
  // Also has to uncheck RadioButton4, which is checked at creation; the capture test looks at
  // both.
  m.setChecked("RadioButton5", true);
  m.setVisible("Button1", false);
  m.setVisible("Label1", true);
  m.setEnabled("Label1", true);
  m.setCaption("Label1", "正在创建MYCD\\AXPE\\03PE.WIM...");
  m.memoClear();
  m.memoAdd("CPU：Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz");
  m.memoAdd("物理内存：8192MB");
  m.memoAdd("03PECORE大小：212MB");
  m.memoAdd("预计捕获03PECORE需时 25 秒");
  m.memoAdd("捕获03PECORE已用时 12 秒");
  m.setVisible("Memo1", true);
  m.setVisible("GroupBox1", false);
  // The items are children of the window, not of GroupBox1, so hiding the box leaves them visible
  // and each must be hidden itself.
  for (const char* item : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4",
                           "RadioButton5", "RadioButton6"})
    m.setVisible(item, false);
  m.setVisible("ProgressBar1", true);
  m.setProgress(48);
}

TEST_F(WindowRender, FollowsTheModelIntoTheCaptureDisplay) {
  MainWindow window(model, 1.0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Runs after the window is shown, so the widgets must follow each change as it happens, not just
  // read the model when they are built.
  driveIntoCapture(model);
  for (const char* hidden : {"GroupBox1", "RadioButton1", "RadioButton4", "Button1"})
    EXPECT_FALSE(window.controlWidget(hidden)->isVisible()) << hidden;
  for (const char* shown : {"Label1", "Memo1", "ProgressBar1"})
    EXPECT_TRUE(window.controlWidget(shown)->isVisible()) << shown;
  EXPECT_EQ(captionOf(window.controlWidget("Label1")),
            QString::fromUtf8("正在创建MYCD\\AXPE\\03PE.WIM..."));
  EXPECT_EQ(qobject_cast<QProgressBar*>(window.controlWidget("ProgressBar1"))->value(), 48);
  const QString memo = qobject_cast<QPlainTextEdit*>(window.controlWidget("Memo1"))->toPlainText();
  // Five memoAdd() calls give five lines; a line break after the last would make split() return
  // six.
  EXPECT_EQ(memo.split('\n').size(), 5);
  EXPECT_TRUE(memo.endsWith(QString::fromUtf8("捕获03PECORE已用时 12 秒")));
  EXPECT_TRUE(isChecked(window.controlWidget("RadioButton5")));
  EXPECT_FALSE(isChecked(window.controlWidget("RadioButton4")));

  model.memoReplaceLast("捕获03PECORE已用时 13 秒");
  EXPECT_TRUE(qobject_cast<QPlainTextEdit*>(window.controlWidget("Memo1"))
                  ->toPlainText()
                  .endsWith(QString::fromUtf8("已用时 13 秒")));
  EXPECT_TRUE(qttest::saveScreenshot(window, "window-capture"));
}

TEST_F(WindowRender, UncheckingTheCheckedItemFromTheModelLeavesNoneChecked) {
  MainWindow window(model, 1.0);
  // Qt ignores setChecked(false) on the checked button of an auto-exclusive set, so handing the
  // change straight to the widget would leave RadioButton4 checked.
  model.setChecked("RadioButton4", false);
  for (const Control& c : model.controls())
    EXPECT_FALSE(isChecked(window.controlWidget(c.name))) << c.name;
}

TEST_F(WindowRender, UserChoicesReachTheModelAndOnlyTheExitItemCloses) {
  MainWindow window(model, 1.0);
  int exits = 0, confirms = 0;
  // Handlers go by position: confirm first, exit second.
  window.setHandlers({[&] { ++confirms; }, [&] { ++exits; }, nullptr});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  model.setEnabled("RadioButton1", true);
  model.setChecked("RadioButton1", true);

  QTest::mouseClick(window.controlWidget("RadioButton5"), Qt::LeftButton);  // disabled
  EXPECT_EQ(model.checkedItem(), "RadioButton1");
  // The item is disabled at creation and would swallow the click, as RadioButton5 just did.
  model.setEnabled("RadioButton3", true);
  QTest::mouseClick(window.controlWidget("RadioButton3"), Qt::LeftButton);
  EXPECT_EQ(model.checkedItem(), "RadioButton3");
  EXPECT_FALSE(isChecked(window.controlWidget("RadioButton1")));
  // Choosing an ordinary item must not call the exit handler.
  EXPECT_EQ(exits, 0);

  QTest::mouseClick(window.controlWidget("Button1"), Qt::LeftButton);
  EXPECT_EQ(confirms, 1);
  // Exit fires on choosing the item itself, with no press of Button1 after it.
  QTest::mouseClick(window.controlWidget("RadioButton4"), Qt::LeftButton);
  EXPECT_EQ(model.checkedItem(), "RadioButton4");
  EXPECT_EQ(exits, 1);
}

TEST_F(WindowRender, ExitItemByKeyboardFromTheCheckedItem) {
  MainWindow window(model, 1.0);
  int exits = 0;
  window.setHandlers({nullptr, [&] { ++exits; }, nullptr});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  model.setEnabled("RadioButton3", true);
  model.setChecked("RadioButton3", true);
  QWidget* rb3 = window.controlWidget("RadioButton3");
  rb3->setFocus();
  // In an auto-exclusive set an arrow key checks the button it moves to, so the exit handler runs
  // without a click.
  QTest::keyClick(rb3, Qt::Key_Down);  // RadioButton6 is disabled: on to the exit item
  EXPECT_EQ(model.checkedItem(), "RadioButton4");
  EXPECT_EQ(exits, 1);
}

}  // namespace
}  // namespace keldan
