// Dialog texts and styles, the boxes as built, and questions answered by pressing keys: Return
// gives the default answer of the style; Escape does not end a question.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/window_model.h"
#include "frontend/qt/dialog_text.h"
#include "frontend/qt/dialogs.h"
#include "frontend/qt/qt_front_end.h"
#include "support/step_ui.h"
#include "tests/qt/box_driver.h"
#include "tests/qt/screenshot.h"

namespace keldan {
namespace {

TEST(DialogText, LineBreaks) {
  const struct {
    const char* in;
    const char* out;
  } kCases[] = {
      {"", ""},
      {"a\rb", "a\nb"},
      {"a\r\rb", "a\n\nb"},
      {"\r\n\r\nU+\r\n", "\n\nU+\n"},  // CR LF pairs are one break each
      {"a\nb", "a\nb"},
      {"a\n\rb", "a\n\nb"},
      {"end\r", "end\n"},
  };
  for (const auto& c : kCases) EXPECT_EQ(dialogText(c.in), c.out) << c.in;
}

TEST(DialogText, DefaultButtonOfTheStyle) {
  EXPECT_TRUE(noIsDefault(0x2124));
  EXPECT_TRUE(noIsDefault(0x124));
  EXPECT_FALSE(noIsDefault(0x24));
  EXPECT_FALSE(noIsDefault(0x2024));
  EXPECT_FALSE(noIsDefault(0x224));  // a third button's default is not No
}

TEST(Dialogs, QuestionBoxAsBuilt) {
  const auto box = makeQuestionBox("是否继续？", "第一行\r第二行", kStyleDefaultNo);
  EXPECT_EQ(box->windowTitle(), QString::fromUtf8("是否继续？"));
  EXPECT_EQ(box->text(), QString::fromUtf8("第一行\n第二行"));
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_EQ(box->icon(), QMessageBox::Question);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
  EXPECT_FALSE(box->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(box->parentWidget(), nullptr);
  EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(makeQuestionBox("c", "t", kStyleDefaultYes)->defaultButton()->text(),
            box->button(QMessageBox::Yes)->text());
}

TEST(Dialogs, ButtonsCarryTheTextsOfAChineseWindows) {
  const auto question = makeQuestionBox("问题", "是否关闭？", kStyleDefaultNo);
  EXPECT_EQ(question->button(QMessageBox::Yes)->text(), QString::fromUtf8("是(&Y)"));
  EXPECT_EQ(question->button(QMessageBox::No)->text(), QString::fromUtf8("否(&N)"));
  for (const auto& box : {makeMessageBox("c", "t"), makeErrorBox("c", "t")}) {
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text(), QString::fromUtf8("确定"));
  }
}

// The plain letter answers a question, as the underlined letter of a Windows box does.
TEST(Dialogs, TheLettersYAndNAnswer) {
  const struct {
    unsigned style;
    Qt::Key key;
    QMessageBox::StandardButton answer;
  } kCases[] = {{kStyleDefaultNo, Qt::Key_Y, QMessageBox::Yes},
                {kStyleDefaultYes, Qt::Key_N, QMessageBox::No}};
  for (const auto& c : kCases) {
    const auto box = makeQuestionBox("问题", "是否关闭？", c.style);
    box->setWindowModality(Qt::NonModal);
    box->show();
    QTest::keyClick(box.get(), c.key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->clickedButton() != nullptr; }, 2000)) << c.key;
    EXPECT_EQ(box->clickedButton(), box->button(c.answer)) << c.key;
  }
}

// The picture of a question box for the documentation (saved where KELDAN_SCREENSHOT_DIR says).
TEST(Dialogs, QuestionBoxScreenshot) {
  const auto box = makeQuestionBox(
      " 制作支持UltraISO USB_HDD+ V2的ISO？",
      "\r\r需要支持UltraISO U+，请选“是(Y)”\r\r用 于 量产或刻录光盘，请选“否(N)”\r\r",
      kStyleDefaultNo);
  box->setWindowModality(Qt::NonModal);
  box->show();
  QTest::qWait(50);
  EXPECT_TRUE(qttest::saveScreenshot(*box, "question-box"));
  box->button(QMessageBox::No)->click();
}

TEST(Dialogs, MessageBoxHasTheTitleAndOneOkButton) {
  const auto box = makeMessageBox(WindowModel::kApplicationTitle, "<b>not markup</b>\r二");
  EXPECT_EQ(box->windowTitle(), QString::fromUtf8("欢迎使用DIRER"));
  EXPECT_EQ(box->text(), QString::fromUtf8("<b>not markup</b>\n二"));
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
}

// Return presses the default button: each style's default answer comes back through the front end.
TEST(Dialogs, ReturnGivesTheDefaultAnswerOfTheStyle) {
  QtFrontEnd frontEnd;
  const struct {
    unsigned style;
    bool answer;
  } kCases[] = {{kStyleDefaultNo, false}, {kStyleDefaultYes, true}};
  for (const auto& c : kCases) {
    qttest::BoxDriver driver;
    EXPECT_EQ(frontEnd.question("NT6XCORE被过度精简！是否继续？", "问\r题", c.style), c.answer)
        << std::hex << c.style;
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].caption, QString::fromUtf8("NT6XCORE被过度精简！是否继续？"));
    EXPECT_EQ(driver.boxes[0].text, QString::fromUtf8("问\n题"));
    EXPECT_EQ(driver.boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(driver.boxes[0].buttons.size(), 2);
  }
}

TEST(Dialogs, EscapeDoesNotAnswerAQuestion) {
  QtFrontEnd frontEnd;
  qttest::BoxDriver driver({Qt::Key_Escape, Qt::Key_Escape});
  // Escape would pick No; the box stays until Return gives Yes, the default of 0x24.
  EXPECT_TRUE(frontEnd.question("是否需要多核支持？", "x", kStyleDefaultYes));
  EXPECT_EQ(driver.boxes.size(), 1u);
}

TEST(Dialogs, PlainMessageIsShownUntilOk) {
  QtFrontEnd frontEnd;
  qttest::BoxDriver driver;
  frontEnd.message(WindowModel::kApplicationTitle, "发现关键文件遗失!无法继续操作！");
  ASSERT_EQ(driver.boxes.size(), 1u);
  EXPECT_EQ(driver.boxes[0].caption, QString::fromUtf8("欢迎使用DIRER"));
  EXPECT_EQ(driver.boxes[0].text, QString::fromUtf8("发现关键文件遗失!无法继续操作！"));
  EXPECT_EQ(driver.boxes[0].buttons.size(), 1);
}

}  // namespace
}  // namespace keldan
