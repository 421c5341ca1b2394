// The NT6 packaging choice and the moves of the all-built-in layout.
#include "corent6/nt6_choice.h"

#include "app/step_context.h"
#include "platform/files.h"
#include "support/fileops.h"
#include "support/presets.h"
#include "support/step_ui.h"
#include "support/workspace_paths.h"

namespace keldan {

// Settles whether the NT6 PE carries its program packages inside the image and, on a yes, moves
// them from the medium's tree into the NT6 core. The step first tests that the core has its system
// hive, then words the question from what the core holds, and moves folders only after the answer.
// Paths are built by plain appending, so root must end in a backslash.
const char* const kNt6PresetKey = "All-built-in NT6X PE";

bool nt6PackagingQuestionApplies(const std::string& root) {
  return platform::fileExists(root + R"(NT6XCORE\WINDOWS\SYSTEM32\config\system)");
}

std::string nt6ProductPhraseOf(const std::string& root) {
  return nt6ProductPhrase(
      platform::fileExists(root + R"(NT6XCORE\WINDOWS\SYSTEM32\config\drivers)"));
}

std::string nt6ProductPhrase(bool hasConfigDrivers) {
  return std::string("Windows ") + (hasConfigDrivers ? "8" : "7") + " PE";
}

std::string nt6QuestionCaption(const std::string& p) { return "创建为全内置型" + p + "？"; }

std::string nt6QuestionText(const std::string& p) {
  return "\r\r全内置型PE的可靠性更高！\r\r外置型PE的启动速度略快，但启动过\r\r程中可能有拔插UD的需求！"
         "\r\r最强烈建议选全内置型" +
         p + "！" + "\r\r" + std::string(38, '-') + "\r\r" + "点击“是(Y)”制作内置型" + p + "；" +
         "\r\r" + "点击“否(N)”制作外置型" + p + "；";
}

void moveNt6AllBuiltIn(const std::string& root) {
  const std::string core = root + kCoreNt6Name;
  // Length of the path up to and including the CD tree's name, handed to the rebased moves along
  // with the core as the new base.
  const size_t cut = (root + kCdTreeName).size();

  // The NT6X folder goes into the tree; its two boot files stay on the medium.
  if (platform::folderExists(core + R"(\AXPE)"))
    shellMove(axpePath(root, kNt6xFolderName), core + R"(\AXPE)");
  else
    shellMove(axpePath(root, kNt6xFolderName), core + R"(\AXPE\NT6X\)");
  // The boot files reach this source path only through the folder move above, so that move has to
  // come first.
  shellMove(core + R"(\AXPE\NT6X\BOOT.SDI)", axpePath(root, kNt6xBootSdiName));
  shellMove(core + R"(\AXPE\NT6X\PELOAD)", axpePath(root, kNt6xPeloadName));

  // Without a PE_NVS folder in the core, the target spells out the whole NWIM path instead.
  if (platform::folderExists(core + R"(\AXPE\PE_NVS)"))
    shellMoveRebased(axpePath(root, kNwimName), core, cut);
  else
    shellMove(axpePath(root, kNwimName), core + R"(\AXPE\PE_NVS\NWIM\)");
  shellMoveRebased(axpePath(root, kNvsPicName), core, cut);

  // The network packages go in only when the core has INST_NET.INI; otherwise they stay on the
  // medium.
  if (platform::fileExists(core + R"(\WINDOWS\SYSTEM32\INST_NET.INI)"))
    for (const char* name : kNetworkPackages) shellMoveRebased(axpePath(root, name), core, cut);
  for (const char* name : kSwimImages) shellMoveRebased(axpePath(root, name), core, cut);
}

Nt6Packaging neizhint6wim(const StepContext& ctx) {
  const std::string& root = ctx.root;
  // Leaves before any question or move, so Undecided also means that the folders are untouched.
  if (!nt6PackagingQuestionApplies(root)) return Nt6Packaging::Undecided;

  const std::string phrase = nt6ProductPhraseOf(root);
  if (!presetAnswer(ctx.ui, root, kNt6PresetKey, nt6QuestionCaption(phrase),
                    nt6QuestionText(phrase), kStyleDefaultYes))
    return Nt6Packaging::External;

  moveNt6AllBuiltIn(root);
  return Nt6Packaging::AllBuiltIn;
}

}  // namespace keldan
