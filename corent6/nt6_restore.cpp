// Putting the NT6 tree back after its capture, and the all-built-in packaging at the close.
#include "corent6/nt6_restore.h"

#include "app/step_context.h"
#include "corent6/nt6_system_folder.h"
#include "platform/files.h"
#include "support/core_put_backs.h"
#include "support/fileops.h"
#include "support/parked_items.h"
#include "support/workspace_paths.h"

namespace keldan {

void restoreAfterNt6Capture(const std::string& root) {
  // The generated script goes only when the parked workspace script is there to replace it.
  const std::string parkedScript = parkedPath(root, ParkedItemId::Nt6Script);
  const bool parked = platform::fileExists(parkedScript);
  if (parked) discardFile(livePath(root, ParkedItemId::Nt6Script));
  const std::string folder = root + nt6SystemFolder(nt6HasSysWow64(root));
  for (const char* name : {"TQ8UDTOOL.EXE", "TQ8UDLOAD7.INI"})
    if (platform::fileExists(folder + name)) discardFile(folder + name);
  if (parked) shellMove(parkedScript, root + R"(NT6XCORE\WINDOWS\SYSTEM32)");
  if (platform::pathExists(root + R"(NT6XCORE\AXPE\PE_NVS)"))
    shellMove(root + R"(NT6XCORE\AXPE\PE_NVS)", root + kAxpeFolder);
  // The all-built-in packaging leaves NT6XCORE\AXPE\NT6X empty when the NT6X folder held only the
  // two boot files that stay on the medium: an emptied folder does not stay behind.
  if (removeFolderIfEmpty(root + R"(NT6XCORE\AXPE\NT6X)"))
    removeFolderIfEmpty(root + R"(NT6XCORE\AXPE)");
}

void unpackOrRestore(const StepContext& ctx, const std::string& name, const std::string& target) {
  if (ctx.tools.unpackResource(name, target)) return;
  restoreAfterNt6Capture(ctx.root);
  ctx.ui.fail(unpackFailureText(name, target));
}

// At the close, as the UD follow-up takes them home, so that a run closed before the NT6 capture
// (a "No" at an over-trim question) leaves neither the programs nor an empty folder in the NT6
// tree.
void undoNt6AllBuiltIn(const std::string& w) {
  for (const char* name : {"NT6XCORE\\AXPE\\PE_NVS", "NT6XCORE\\AXPE\\NT6X"})
    if (platform::folderExists(w + name)) shellMove(w + name, w + kAxpeFolder);
  removeFolderIfEmpty(w + "NT6XCORE\\AXPE");
}

void registerNt6PutBacks() { corePutBacks().nt6AllBuiltIn = undoNt6AllBuiltIn; }

}  // namespace keldan
