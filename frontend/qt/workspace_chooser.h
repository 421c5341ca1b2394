// The workspace of a window started where no folder is a workspace (from the desktop's menu, say):
// Qt's own folder chooser, opened at the folder chosen last time, asks for it before the start-up
// checks; a folder that is not a workspace is named with what it lacks and the chooser comes
// again. The folder chosen is remembered for the next start in the user's configuration
// (QSettings: $XDG_CONFIG_HOME/keldan/keldan.conf).
#pragma once
#include <functional>
#include <string>

class QWidget;

namespace keldan {

// The folder remembered from the last choice (host form); "" when none.
std::string rememberedWorkspace();
void rememberWorkspace(const std::string& hostFolder);

// Asks until the user chooses a workspace or cancels: the workspace root (Windows form, trailing
// backslash), or "" after a cancel. `pick` shows the chooser at a start folder and gives the
// folder chosen (host form, "" for a cancel); `refuse` shows why a folder is refused. Both default
// to Qt's dialog and message box.
using FolderPicker = std::function<std::string(const std::string& startFolder)>;
using RefusalBox = std::function<void(const std::string& text)>;
std::string chooseWorkspaceFolder(const FolderPicker& pick = nullptr,
                                  const RefusalBox& refuse = nullptr);

}  // namespace keldan
