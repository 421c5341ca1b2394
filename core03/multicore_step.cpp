// addMultiCoreSupport: decide, park the backups, patch TXTSETUP.SIF, move the multi-core files,
// save, then check that the core has a TXTSETUP.SIF.
#include "core03/multicore_step.h"

#include "core03/txtsetup_patch.h"
#include "platform/files.h"
#include "support/fileops.h"
#include "support/parked_items.h"
#include "support/presets.h"
#include "support/script_text.h"

namespace keldan {

const char* const kMultiCorePresetKey = "Generic 03PE multi-core CPU support";
const char* const kMultiCoreCaption = "是否启用常规03PE多核CPU支持？";
const char* const kMultiCoreRepairText =
    "发现TXTSETUP.SIF配置不当或多核CPU支持文件不完整，必须修复！";

namespace {

bool wantsMultiCore(StepUi& ui, const std::string& root) {
  return presetAnswer(ui, root, kMultiCorePresetKey, kMultiCoreCaption,
                      multiCoreQuestionTextOf(root), kStyleDefaultYes);
}

// The originals leave for their "one" backups, in the order of the table; false at the first
// failed move.
bool parkBackups(const std::string& root) {
  for (const ParkedItem& item : kParkedItems) {
    if (item.putBack != PutBack::MultiCoreUndo) continue;
    if (!shellMove(livePath(root, item.id), parkedPath(root, item.id))) return false;
  }
  return true;
}

bool installMultiCoreFiles(const std::string& root) {
  for (const MultiCoreFile& file : kMultiCoreFiles)
    if (!shellMove(root + "03PEMUC\\" + file.name, root + file.installFolder)) return false;
  return true;
}

// True when the patched file was saved with every multi-core file in place.
bool patchMoveAndSave(const std::string& root) {
  ScriptLines lines;
  if (!loadScript(parkedPath(root, ParkedItemId::TxtsetupSif), lines)) return false;
  if (patchTxtsetupSif(lines) != 0) return false;
  if (!installMultiCoreFiles(root)) return false;
  const std::string target = livePath(root, ParkedItemId::TxtsetupSif);
  if (saveScript(target, lines)) return true;
  discardFile(target);  // a half-written file must not pass the validity check
  return false;
}

}  // namespace

std::string multiCoreQuestionTextOf(const std::string& root) {
  const bool usb3 =
      platform::fileExists(root + "03PECORE\\WXPE\\SYSTEM32\\DRIVERS\\RUSB3HUB.SYS") ||
      platform::fileExists(root + "03PECORE\\WXPE\\SYSTEM32\\DRIVERS\\USBFILT.SYS");
  return multiCoreQuestionText(!usb3);
}

bool multiCoreStepApplies(const std::string& root) {
  return platform::folderExists(root + "03PECORE") && platform::folderExists(root + "03PEMUC");
}

std::string multiCoreQuestionText(bool withMemoryNote) {
  std::string text = "\r\r常规03PE默认在多核CPU或单核CPU计算机上只能\r使用一核";
  if (withMemoryNote) text += "，128MB物理内存即可启动";
  text += "。";
  text += "\r\r";
  text += "启用多核CPU支持之后，由于要向核心追加一些文";
  text += "\r";
  text += "件，这会使常规03PE需要更多物理内存才能启动。";
  text += "\r\r";
  text += std::string(51, '-');
  text += "\r\r";
  text += "        点击“是(Y)”启用多核CPU支持；";
  text += "\r\r";
  text += "点击“否(N)”保持默认状态；";
  return text;
}

void addMultiCoreSupport(const StepContext& ctx) {
  const std::string& root = ctx.root;
  if (!platform::folderExists(root + "03PECORE") || !platform::folderExists(root + "03PEMUC"))
    return;
  if (!wantsMultiCore(ctx.ui, root)) return;

  if (!parkBackups(root)) ctx.ui.close();

  bool saved = patchMoveAndSave(root);
  if (!saved || !platform::fileExists(livePath(root, ParkedItemId::TxtsetupSif)))
    ctx.ui.abort(kMultiCoreRepairText);
}

}  // namespace keldan
