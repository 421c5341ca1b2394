// The NT6 start-up script step: repair, park, generate, place the UD files.
#include "corent6/nt6_inject.h"

#include "app/main_form.h"
#include "corent6/nt6_restore.h"
#include "corent6/nt6_script.h"
#include "platform/files.h"
#include "support/cacls_repair.h"
#include "support/fileops.h"
#include "support/script_text.h"

namespace keldan {

const char* const kNt6Script = R"(NT6XCORE\WINDOWS\SYSTEM32\PECMD.INI)";
const char* const kNt6ParkedScript = R"(QIMPETEMP\PECMD.INI)";

std::string nt6LayoutFailureText(const std::string& workRoot) {
  return scriptLayoutMessage(workRoot + kNt6Script);
}

std::string nt6SystemFolder(bool hasSysWow64) {
  return std::string(R"(NT6XCORE\WINDOWS)") + nt6SystemToken(hasSysWow64);
}

bool nt6HasSysWow64(const std::string& workRoot) {
  return platform::folderExists(workRoot + R"(NT6XCORE\WINDOWS\SYSWOW64)");
}

namespace {

// Parks the workspace script; false when it is not safely in the scratch folder afterwards.
bool parkScript(const std::string& root) {
  platform::createFolders(root + "QIMPETEMP");
  shellMove(root + kNt6Script, root + R"(QIMPETEMP\)");
  return platform::fileExists(root + kNt6ParkedScript) && !platform::fileExists(root + kNt6Script);
}

}  // namespace

void injectNt6xScript(MainForm& form) {
  const std::string root = form.workRoot();
  runCacls(form, form.tools(), form.runner(), root, "NT6XCORE");
  form.setLabel(R"(创建MYCD\AXPE\NT6X\NT6X.WIM...)");
  form.pumpMessages();

  ScriptLines lines;
  loadScript(root + kNt6Script, lines);
  Nt6ScriptChoices choices;
  choices.targetItem = form.window().checkedItem();
  choices.modeNt6x = form.state().ModeNt6x;
  choices.uplusHidden = form.state().UPlusHidden;
  choices.uplusPlain = form.state().UPlusPlain;
  choices.hasSysWow64 = nt6HasSysWow64(root);
  const Nt6ScriptResult result = buildNt6Script(lines, choices);
  if (!result.layoutOk) {
    form.message(nt6LayoutFailureText(root));
    form.close();
  }

  // Writing the generated script over an unparked one would lose the workspace script.
  if (!parkScript(root)) form.fail("无法暂存" + root + kNt6Script + "，不能继续安装！");

  if (result.placeUdFiles) {
    const std::string folder = root + nt6SystemFolder(choices.hasSysWow64);
    unpackOrRestore(form, "TQ8UDTOOL", folder + "TQ8UDTOOL.EXE");
    writeLoaderIni("X", "NT6XOUT.ISO", folder + "TQ8UDLOAD7.INI");
  }
  if (result.shelMissing)
    form.note(root + kNt6Script + ": no SHEL line, the WIMTOOL line is left out");
  if (!saveScript(root + kNt6Script, result.lines))
    form.fail("无法写入" + root + kNt6Script + "，不能继续安装！");
}

}  // namespace keldan
