// The workspace chooser of the Qt window and the remembered choice (see workspace_chooser.h).
#include "frontend/qt/workspace_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>

#include "frontend/run_log.h"
#include "frontend/workspace_choice.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace keldan {

namespace {

// Asks for a folder in a loop until one passes isWorkspace or the user cancels. Paths keep two
// forms: the dialogs, the settings and the log use the host form, while the checks and the
// returned root use the form windowsPath gives. The remembered folder only decides where the
// chooser opens; it is never returned without being chosen again.
constexpr const char* kSettingsKey = "workspace";

std::string qtPicker(const std::string& startFolder) {
  const QString chosen = QFileDialog::getExistingDirectory(
      nullptr, QStringLiteral("keldan: choose the workspace folder (the one that holds MYCD/AXPE)"),
      QString::fromStdString(startFolder));
  // A cancelled dialog gives a null QString, which becomes the "" that stands for a cancel.
  return chosen.toStdString();
}

void qtRefusal(const std::string& text) {
  QMessageBox::warning(nullptr, QStringLiteral("keldan"), QString::fromStdString(text));
}

}  // namespace

// The user's settings of keldan: on Linux $XDG_CONFIG_HOME/keldan/keldan.conf.
std::string rememberedWorkspace() {
  const QSettings s(QStringLiteral("keldan"), QStringLiteral("keldan"));
  // Before any choice was saved the key is missing, and its invalid QVariant reads as "".
  return s.value(kSettingsKey).toString().toStdString();
}

void rememberWorkspace(const std::string& hostFolder) {
  QSettings s(QStringLiteral("keldan"), QStringLiteral("keldan"));
  s.setValue(kSettingsKey, QString::fromStdString(hostFolder));
  s.sync();
}

std::string chooseWorkspaceFolder(const FolderPicker& pick, const RefusalBox& refuse) {
  const ExistsLookup exists = [](const std::string& path, bool folder) {
    return folder ? platform::folderExists(path) : platform::fileExists(path);
  };
  std::string start = rememberedWorkspace();
  // The remembered folder may have been removed or unmounted since the last start.
  if (start.empty() || !platform::folderExists(platform::windowsPath(start)))
    start = QDir::homePath().toStdString();
  for (;;) {
    const std::string chosen = pick ? pick(start) : qtPicker(start);
    if (chosen.empty()) {
      programLog().write("no workspace was chosen; nothing to do");
      return "";
    }
    std::string folder = platform::windowsPath(chosen);
    // A folder that already ends in a backslash, such as a drive root, must not get a second one.
    if (folder.back() != '\\') folder += '\\';
    if (isWorkspace(folder, exists)) {
      rememberWorkspace(chosen);
      programLog().write("workspace chosen: " + chosen);
      return folder;
    }
    const std::string text =
        chosen + " is not a workspace: it lacks " + workspaceLacks(folder, exists);
    programLog().write(text);
    refuse ? refuse(text) : qtRefusal(text);
    // The next round opens at the refused folder, which is not remembered.
    start = chosen;
  }
}

}  // namespace keldan
