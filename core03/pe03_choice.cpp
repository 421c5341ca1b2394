// stage03peLayout: the built-in or external question and the layout moves.
#include "core03/pe03_choice.h"

#include "app/step_context.h"
#include "platform/files.h"
#include "support/fileops.h"
#include "support/presets.h"
#include "support/workspace_paths.h"

namespace keldan {

// Settles how the 2003 PE is packaged and moves folders to match, before the start-up scripts are
// rewritten. Without a program package, or with an NT6XCORE folder, nothing moves and the Basic
// variant is returned. Otherwise a yes parks the boot helpers and moves the package folders into
// the core, while a no moves the core's AXPE folder out to the CD tree.
const char* const kBuiltInPresetKey = "All-built-in Windows 03PE";
const char* const kBuiltInCaption = "创建为全内置型03PE？";

std::string builtInQuestionText() {
  return "\r\r全内置型PE的可靠性较高，内存需求相对高；\r外置型PE的启动速度略快，内存需求相对低。"
         "\r\r" +
         std::string(38, '-') +
         "\r\r点击“是(Y)”制作内置型Windows 03PE；\r\r点击“否(N)”制作外置型Windows 03PE；";
}

namespace {

void moveBuiltIn(const std::string& root) {
  for (const char* helper : {"IMGS\\56M.DAT", "IMGS\\FIRADISK.IMG", "VBE\\PXENET.LST"})
    parkEntry(root, axpeEntry(helper));
  // Into an existing folder of the core (merging), or as the folder's new full name.
  for (const char* name : {"PE_NVS", "PIC"}) {
    const std::string source = axpePath(root, name);
    // With PIC already in the core, the target is its parent 03PECORE\AXPE and the two merge;
    // otherwise the target names PIC itself.
    if (platform::folderExists(root + "03PECORE\\AXPE\\" + name))
      shellMove(source, root + "03PECORE\\AXPE");
    else
      shellMove(source, root + "03PECORE\\AXPE\\" + name + "\\");
  }
}

}  // namespace

bool builtIn03peQuestionApplies(const std::string& root) {
  const bool package = platform::fileExists(root + "03PECORE\\AXPE\\PE_NVS\\OUTPART.WIM") ||
                       platform::fileExists(axpePath(root, kOutpartWimName));
  return package && !platform::folderExists(root + "NT6XCORE");
}

Inject03Variant stage03peLayout(const StepContext& ctx) {
  const std::string& root = ctx.root;
  if (!builtIn03peQuestionApplies(root)) return Inject03Variant::Basic;

  if (presetAnswer(ctx.ui, root, kBuiltInPresetKey, kBuiltInCaption, builtInQuestionText(),
                   kStyleDefaultYes))
    moveBuiltIn(root);
  else
    shellMove(root + "03PECORE\\AXPE", root + kCdTreeName);
  // Both answers give Loader; runPass later finds the chosen layout from where OUTPART.WIM lies.
  return Inject03Variant::Loader;
}

}  // namespace keldan
