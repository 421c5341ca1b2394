// buildSetupldrIso: the steps of the SETUPLDR image build, in their fixed order.
#include "media/setupldr_iso.h"

#include "app/restore.h"
#include "media/iso_stamp.h"
#include "media/setupldr_text.h"
#include "media/tool_names.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/fileops.h"
#include "support/workspace_paths.h"
#include "support/toolstore.h"

namespace keldan {

namespace {

// GRLDR.QIM lives in the CD tree only while the image is made.
void removePackedLoader(const std::string& root) {
  const std::string qim = axpePath(root, "GRLDR.QIM");
  if (!platform::fileExists(qim)) return;
  setAttrIfExists(qim, platform::kAttrNormal);
  discardFile(qim);
}

// A failed unpack after the loader was packed: the tree loses GRLDR.QIM before the close.
void unpackOrFail(const StepContext& ctx, const std::string& name, const std::string& target) {
  if (ctx.tools.unpackResource(name, target)) return;
  removePackedLoader(ctx.root);
  ctx.ui.fail(unpackFailureText(name, target));
}

// The close-time restore; a backup that could not go back closes the window, which says so.
void restoreWorkspace(const StepContext& ctx, const PutBackPlan& putBack) {
  const RestoreResult result = restoreAndClean(ctx.root, ctx.runner, putBack);
  if (result.anythingKept()) ctx.ui.close();
}

}  // namespace

void buildSetupldrIso(const StepContext& ctx, const PutBackPlan& putBack) {
  const std::string& root = ctx.root;
  StepUi& ui = ctx.ui;
  const std::string t = scratchPrefix(root);
  const std::string base = kSetupldrBaseName;
  const std::string busyName = root + base + ".iso";

  // The name must be free before oscdimg runs, so that an image there afterwards is this run's.
  // The message names it as reached from the scratch folder.
  if (!backupToBak(busyName) || platform::pathExists(busyName)) {
    ui.message(setupldrBusyMessage(t + "..\\" + base + ".iso"));
    restoreWorkspace(ctx, putBack);
    return;
  }
  const std::string a = ctx.axpeDir;
  if (!platform::fileExists(a + "grldr")) {
    ui.message(setupldrMissingLoaderMessage(ctx.longProgramFolder));
    restoreWorkspace(ctx, putBack);
    return;
  }
  if (!packFile(a + "grldr", a + "GRLDR.QIM")) {
    removePackedLoader(root);
    // The message names the loader as reached from the scratch folder.
    const std::string shown = t + "..\\" + axpeEntry("");
    ui.fail(packFailureText(shown + "grldr", shown + "GRLDR.QIM"));
  }
  shellMove(a + "grldr", scratchPath(root, axpeEntry("GRLDR")));
  if (!platform::fileExists(t + "oscdimg.exe")) unpackOrFail(ctx, oscdimgResource(), t + "oscdimg.exe");
  unpackOrFail(ctx, "miniz", t + "b.bif");

  const std::string stamp = isoStamp(platform::utcNow());
  const bool uefi = platform::fileExists(root + kEfiFolderName + "\\EFIB");
  const std::string command = setupldrCommandLine(t, stamp, uefi);
  const auto park = [&](const char* name) {
    shellMove(axpePath(root, name), scratchPath(root, axpeEntry(name)));
  };
  park(kBootmgrName);
  if (!putBack.uplusHidden) park(kBcdName);

  const int exitCode = ctx.runner.runAndWait(command, platform::kShowNormal);
  removePackedLoader(root);
  const std::string failure = setupldrFailureMessage(exitCode, platform::fileExists(base + ".ISO"));
  if (!failure.empty()) ui.abort(failure);
  restoreWorkspace(ctx, putBack);
}

}  // namespace keldan
