// A run with the Qt window on a small temporary workspace: start-up, the exit item, a close
// request, a build that ends, a close while a build waits in the message pump, and an error
// inside a step. Each run goes through the real MainForm and Button1Click with fake build steps.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "app/main_form.h"
#include "frontend/qt/main_window.h"
#include "frontend/qt/qt_front_end.h"
#include "frontend/qt/window_session.h"
#include "tests/common/form_kit.h"
#include "tests/qt/box_driver.h"
#include "tests/qt/screenshot.h"

namespace keldan {
namespace {

class WindowRun : public testing::Test {
 protected:
  void SetUp() override {
    ws.writeAll({"MYCD/AXPE/NTD.COM", "MYCD/AXPE/MORVANT.EXE"});
    form = testkit::makeForm(frontEnd, ws);
    window = std::make_unique<MainWindow>(form->window(), 1.0);
  }

  // Start-up as the program does it; true when the window is left idle and shown.
  bool start(const BuildSteps& steps) {
    connectWindow(frontEnd, *form, *window, steps);
    frontEnd.runHandler([this] { form->FormCreate(); });
    if (frontEnd.runEnded()) return false;
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
  }

  // Runs the event loop with an action queued; the loop's exit code (99 after a time limit).
  int loopWith(const std::function<void()>& action) {
    QTimer::singleShot(0, action);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    limit.start(10000);
    return QApplication::exec();
  }

  void chooseDiskTarget() {  // no U+ or key-press question for this target
    QTest::mouseClick(window->controlWidget("RadioButton3"), Qt::LeftButton);
    ASSERT_EQ(form->window().checkedItem(), "RadioButton3");
  }

  testkit::TempWorkspace ws;
  QtFrontEnd frontEnd;
  std::unique_ptr<MainForm> form;
  std::unique_ptr<MainWindow> window;
};

TEST_F(WindowRun, StartUpShowsTheIdleWindowWithTheCheckedItem) {
  ws.writeAll({"MYCD/AXPE/BOOTMGR", "MYCD/AXPE/BCD", "MYCD/AXPE/SETUPLDR.BIN"});
  ASSERT_TRUE(start(BuildSteps{}));
  EXPECT_FALSE(frontEnd.runEnded());
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(window->controlWidget("RadioButton5"))->isChecked());
  for (const char* on : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton5"})
    EXPECT_TRUE(window->controlWidget(on)->isEnabled()) << on;
  EXPECT_FALSE(window->controlWidget("RadioButton6")->isEnabled());
  EXPECT_EQ(window->controlWidget("Button1")->toolTip(),
            QString::fromUtf8("尽量不要直接编辑本程序所创建的\nISO文件，宜用本程序重新生成ISO。"));
  EXPECT_TRUE(qttest::saveScreenshot(*window, "window-idle"));
}

TEST_F(WindowRun, FailedStartUpCheckShowsItsMessageAndEndsWithoutAWindow) {
  ws.remove("MYCD/AXPE/MORVANT.EXE");
  qttest::BoxDriver driver;
  EXPECT_FALSE(start(BuildSteps{}));
  EXPECT_TRUE(frontEnd.runEnded());
  EXPECT_FALSE(window->isVisible());
  ASSERT_EQ(driver.boxes.size(), 1u);
  EXPECT_EQ(driver.boxes[0].caption, QString::fromUtf8("欢迎使用DIRER"));
  EXPECT_EQ(driver.boxes[0].text, QString::fromUtf8("发现关键文件遗失!无法继续操作！"));
}

TEST_F(WindowRun, ExitItemClosesAndLeavesTheLoop) {
  ASSERT_TRUE(start(BuildSteps{}));
  const int code = loopWith(
      [this] { QTest::mouseClick(window->controlWidget("RadioButton4"), Qt::LeftButton); });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(frontEnd.runEnded());
  EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowRun, CloseRequestRunsFormClose) {
  ASSERT_TRUE(start(BuildSteps{}));
  ws.mkdir("QIMPETEMP");
  ws.write("QIMPETEMP/03PECORE/parked.txt", "parked");  // an earlier run's parked tree
  EXPECT_EQ(loopWith([this] { window->close(); }), 0);
  EXPECT_TRUE(frontEnd.runEnded());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(ws.read("03PECORE/parked.txt"), "parked") << "the close-time restore ran";
}

TEST_F(WindowRun, BuildThatEndsLeavesTheLoop) {
  int mediaOutputs = 0;
  BuildSteps steps;
  // the media output ends the run itself
  steps.mediaOutput = [&](const StepContext& ctx, const RunChoices&, const MediaOutputInputs&) {
    ++mediaOutputs;
    ctx.ui.endRun();
    return ctx.axpeDir;
  };
  ASSERT_TRUE(start(steps));
  chooseDiskTarget();
  EXPECT_EQ(
      loopWith([this] { QTest::mouseClick(window->controlWidget("Button1"), Qt::LeftButton); }), 0);
  EXPECT_EQ(mediaOutputs, 1);
  EXPECT_TRUE(frontEnd.runEnded());
  for (const char* item : {"RadioButton1", "RadioButton3", "RadioButton4", "Button1"})
    EXPECT_FALSE(window->controlWidget(item)->isEnabled()) << item;
}

TEST_F(WindowRun, CloseWhileTheBuildPumpsEndsTheBuildThere) {
  bool afterPump = false;
  int pumps = 0;
  BuildSteps steps;
  steps.mediaOutput = [&](const StepContext& ctx, const RunChoices&, const MediaOutputInputs&) {
    QTimer::singleShot(0, [this] { window->close(); });
    for (pumps = 0; pumps < 50; ++pumps) {
      QTest::qWait(5);  // let the close be queued and delivered by the next pump
      ctx.ui.pumpMessages();
    }
    afterPump = true;
    return ctx.axpeDir;
  };
  ASSERT_TRUE(start(steps));
  chooseDiskTarget();
  EXPECT_EQ(
      loopWith([this] { QTest::mouseClick(window->controlWidget("Button1"), Qt::LeftButton); }), 0);
  EXPECT_FALSE(afterPump) << "nothing of the build may run after the close";
  EXPECT_LT(pumps, 50);
  EXPECT_TRUE(frontEnd.runEnded());
  EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowRun, ErrorInAStepIsShownAndClosesThroughTheRestore) {
  BuildSteps steps;
  steps.mediaOutput = [](const StepContext&, const RunChoices&,
                         const MediaOutputInputs&) -> std::string {
    throw std::runtime_error("imagex left no image");
  };
  ASSERT_TRUE(start(steps));
  chooseDiskTarget();
  qttest::BoxDriver driver;
  EXPECT_EQ(
      loopWith([this] { QTest::mouseClick(window->controlWidget("Button1"), Qt::LeftButton); }), 0);
  EXPECT_TRUE(frontEnd.runEnded());
  ASSERT_EQ(driver.boxes.size(), 1u);
  EXPECT_EQ(driver.boxes[0].text, "imagex left no image");
  EXPECT_EQ(driver.boxes[0].icon, QMessageBox::Critical);
}

}  // namespace
}  // namespace keldan
