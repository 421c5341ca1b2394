// The NT6 packaging choice and the moves of the all-built-in layout.
#include "corent6/nt6_choice.h"

#include "app/step_context.h"
#include "platform/files.h"
#include "support/fileops.h"
#include "support/presets.h"
#include "support/step_ui.h"

namespace keldan {

const char* const kNt6PresetKey = "All-built-in NT6X PE";

bool nt6PackagingQuestionApplies(const std::string& root) {
  return platform::fileExists(root + R"(NT6XCORE\WINDOWS\SYSTEM32\config\system)");
}

std::string nt6ProductPhraseOf(const std::string& root) {
  return nt6ProductPhrase(
      platform::fileExists(root + R"(NT6XCORE\WINDOWS\SYSTEM32\config\drivers)"));
}

namespace {

// The packed programs of PE_NVS that only a networked NT6 PE uses.
const char* const kNetworkPackages[] = {"MSI.7Z", "OPERA.7Z", "THUNDER.7Z"};

// The program images of PE_NVS\SWIM that the NT6 PE takes inside, in this order.
const char* const kSwimFiles[] = {
    R"(SWIM\256MB+\EXTEND.WIM)",     R"(SWIM\256MB+\ACRONIS.WIM)",
    R"(SWIM\380MB+\ACRONIS.WIM)",    R"(SWIM\256MB+\AIDA64.WIM)",
    R"(SWIM\256MB+\BC.WIM)",         R"(SWIM\256MB+\PARTASSIST.WIM)",
    R"(SWIM\380MB+\OFFICE2003.WIM)", R"(SWIM\380MB+\MINIOFFICE.WIM)",
    R"(SWIM\380MB+\UNISPIM5.WIM)",
};

}  // namespace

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
  const std::string mycdNvs = root + R"(MYCD\AXPE\PE_NVS\)";
  const std::string core = root + "NT6XCORE";
  const size_t cut = (root + "MYCD").size();

  // The NT6X folder goes into the tree; its two boot files stay on the medium.
  if (platform::folderExists(core + R"(\AXPE)"))
    shellMove(root + R"(MYCD\AXPE\NT6X)", core + R"(\AXPE)");
  else
    shellMove(root + R"(MYCD\AXPE\NT6X)", core + R"(\AXPE\NT6X\)");
  shellMove(core + R"(\AXPE\NT6X\BOOT.SDI)", root + R"(MYCD\AXPE\NT6X\BOOT.SDI)");
  shellMove(core + R"(\AXPE\NT6X\PELOAD)", root + R"(MYCD\AXPE\NT6X\PELOAD)");

  if (platform::folderExists(core + R"(\AXPE\PE_NVS)"))
    shellMoveRebased(mycdNvs + "NWIM", core, cut);
  else
    shellMove(mycdNvs + "NWIM", core + R"(\AXPE\PE_NVS\NWIM\)");
  shellMoveRebased(mycdNvs + "PIC", core, cut);

  if (platform::fileExists(core + R"(\WINDOWS\SYSTEM32\INST_NET.INI)"))
    for (const char* name : kNetworkPackages) shellMoveRebased(mycdNvs + name, core, cut);
  for (const char* name : kSwimFiles) shellMoveRebased(mycdNvs + name, core, cut);
}

Nt6Packaging neizhint6wim(const StepContext& ctx) {
  const std::string& root = ctx.root;
  if (!nt6PackagingQuestionApplies(root)) return Nt6Packaging::Undecided;

  const std::string phrase = nt6ProductPhraseOf(root);
  if (!presetAnswer(ctx.ui, root, kNt6PresetKey, nt6QuestionCaption(phrase),
                    nt6QuestionText(phrase), kStyleDefaultYes))
    return Nt6Packaging::External;

  moveNt6AllBuiltIn(root);
  return Nt6Packaging::AllBuiltIn;
}

}  // namespace keldan
