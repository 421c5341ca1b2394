// The window's workspace chooser: Qt's own folder dialog opened at the folder chosen last, a
// folder that is not a workspace refused with what it lacks and the dialog shown again, a cancel,
// and the choice remembered in the user's configuration for the next start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QSettings>
#include <QTimer>
#include <vector>

#include "frontend/qt/workspace_chooser.h"
#include "platform/paths.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

class Chooser : public testing::Test {
 protected:
  void SetUp() override {
    ws.writeAll({"good/MYCD/AXPE/NTD.COM", "good/MYCD/AXPE/MORVANT.EXE", "bad/"});
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(ws.hostPath("config")));
  }
  testkit::TempWorkspace ws;
};

TEST_F(Chooser, RefusesWhatIsNoWorkspaceAndRemembersTheChoice) {
  std::vector<std::string> startedAt, refusals;
  std::vector<std::string> answers = {ws.hostPath("bad"), ws.hostPath("good")};
  const auto pick = [&](const std::string& start) {
    startedAt.push_back(start);
    const std::string answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  const auto refuse = [&](const std::string& text) { refusals.push_back(text); };
  EXPECT_EQ(chooseWorkspaceFolder(pick, refuse), ws.winPath("good") + "\\");
  EXPECT_EQ(refusals, std::vector<std::string>{ws.hostPath("bad") +
                                               " is not a workspace: it lacks MYCD/AXPE/"});
  // The dialog comes again where the refused folder was.
  ASSERT_EQ(startedAt.size(), 2u);
  EXPECT_EQ(startedAt[1], ws.hostPath("bad"));
  EXPECT_EQ(rememberedWorkspace(), ws.hostPath("good"));
  EXPECT_NE(ws.read("config/keldan/keldan.conf").find(ws.hostPath("good")), std::string::npos);

  // The next start opens the chooser at the folder chosen last; a cancel chooses nothing.
  startedAt.clear();
  EXPECT_EQ(chooseWorkspaceFolder(
                [&](const std::string& start) {
                  startedAt.push_back(start);
                  return std::string();
                },
                refuse),
            "");
  EXPECT_EQ(startedAt, std::vector<std::string>{ws.hostPath("good")});
}

// Qt's own dialog: accepted in the workspace folder, it gives that folder.
TEST_F(Chooser, QtsOwnDialog) {
  rememberWorkspace(ws.hostPath("good"));
  bool seen = false;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen = true;
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), ws.hostPath("good"));
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, called as a button does
  });
  driver.start(50);
  EXPECT_EQ(chooseWorkspaceFolder(), ws.winPath("good") + "\\");
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace keldan
