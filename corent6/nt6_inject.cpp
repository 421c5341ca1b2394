// The NT6 start-up script step: repair, park, generate, place the UD files.
#include "corent6/nt6_inject.h"

#include "corent6/nt6_restore.h"
#include "corent6/nt6_script.h"
#include "corent6/nt6_system_folder.h"
#include "platform/files.h"
#include "support/cacls_repair.h"
#include "support/fileops.h"
#include "support/parked_items.h"
#include "support/script_text.h"
#include "support/workspace_paths.h"

namespace keldan {

std::string nt6LayoutFailureText(const std::string& workRoot) {
  return scriptLayoutMessage(livePath(workRoot, ParkedItemId::Nt6Script));
}

namespace {

// Parks the workspace script; false when it is not safely in the scratch folder afterwards.
bool parkScript(const std::string& root) {
  const std::string script = livePath(root, ParkedItemId::Nt6Script);
  makeFolders(scratchDir(root));
  shellMove(script, scratchPrefix(root));
  return platform::fileExists(parkedPath(root, ParkedItemId::Nt6Script)) &&
         !platform::fileExists(script);
}

}  // namespace

void injectNt6xScript(const StepContext& ctx, const RunChoices& run) {
  const std::string& root = ctx.root;
  StepUi& ui = ctx.ui;
  const std::string script = livePath(root, ParkedItemId::Nt6Script);
  runCacls(ui, ctx.tools, ctx.runner, root, "NT6XCORE");
  ui.setLabel(R"(创建MYCD\AXPE\NT6X\NT6X.WIM...)");
  ui.pumpMessages();

  ScriptLines lines;
  loadScript(script, lines);
  Nt6ScriptChoices choices;
  choices.target = run.target;
  choices.modeNt6x = run.ModeNt6x;
  choices.uplusHidden = run.UPlusHidden;
  choices.uplusPlain = run.UPlusPlain;
  choices.hasSysWow64 = nt6HasSysWow64(root);
  const Nt6ScriptResult result = buildNt6Script(lines, choices);
  if (!result.layoutOk) ui.abort(nt6LayoutFailureText(root));

  // Writing the generated script over an unparked one would lose the workspace script.
  if (!parkScript(root)) ui.fail("无法暂存" + script + "，不能继续安装！");

  if (result.placeUdFiles) {
    const std::string folder = root + nt6SystemFolder(choices.hasSysWow64);
    unpackOrRestore(ctx, "TQ8UDTOOL", folder + "TQ8UDTOOL.EXE");
    writeLoaderIni("X", "NT6XOUT.ISO", folder + "TQ8UDLOAD7.INI");
  }
  if (result.shelMissing) ui.note(script + ": no SHEL line, the WIMTOOL line is left out");
  if (!saveScript(script, result.lines)) ui.fail("无法写入" + script + "，不能继续安装！");
}

}  // namespace keldan
