// The access-rights repair (see cacls_repair.h).
#include "support/cacls_repair.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/sysfacts.h"
#include "support/fileops.h"
#include "platform/volume.h"
#include "support/process_runner.h"
#include "support/script_text.h"
#include "support/step_ui.h"
#include "support/toolstore.h"
#include "support/workspace_guard.h"
#include "support/workspace_paths.h"

namespace keldan {

namespace {

// Makes sure a tree under the root is open to change, by running cacls and reading back the
// listing it leaves in a scratch file. After the volume, scratch folder and link checks a first
// listing is taken, and then the path splits. A named account is granted each time and judged by
// the exit code; Everyone is granted only when the listing lacks full control, and a second
// listing decides. The code after a failed check counts on the window's closing calls not to
// return.
std::string listingPath(const std::string& root) { return scratchPath(root, "Cacls.TXT"); }

// The listing upper-cased (ASCII letters, CP936 trail bytes kept); nothing when it is missing.
bool readUpperListing(const std::string& root, std::string& upper) {
  std::string bytes;
  if (!platform::fileExists(listingPath(root)) ||
      !platform::readFileBytes(listingPath(root), bytes))
    return false;
  // Matching is done in capitals, so the listing's "Everyone" is found as "EVERYONE". A CP936
  // trail byte can have the value of a lower-case ASCII letter, and changing it would turn one
  // Chinese character into another.
  upper = upperCaseCp936(bytes);
  return true;
}

// The scratch folder must exist; the user may have it made again as often as wanted.
void ensureScratchFolder(StepUi& ui, const std::string& root, const std::string& name) {
  // The folder itself is tested again on each pass, so a failed creation leads back to the
  // question instead of passing unnoticed.
  while (!platform::folderExists(scratchDir(root))) {
    if (!ui.ask("问题", "创建临时工作目录失败！是否重试？", kStyleDefaultNo)) ui.close();
    makeFolders(scratchDir(root));
    // Starting over shows the label and hides the bar again.
    ui.setLabel("正在设置" + name + "的访问权限...");
    ui.showProgressBar(false);
    ui.pumpMessages();
  }
}

}  // namespace

std::string caclsListCommand(const std::string& program, const std::string& root,
                             const std::string& name) {
  // The redirection is a feature of the command shell, hence "Cmd /c". Root and name are joined as
  // they stand: "D:\W\" and "PE" give "D:\W\PE", while a root without its backslash would name
  // another folder.
  return "Cmd /c " + program + " \"" + root + name + "\" >\"" + listingPath(root) + "\"";
}

std::string caclsGrantCommand(const std::string& program, const std::string& root,
                              const std::string& name, const std::string& trustee) {
  // /e edits the existing rights; without it cacls would replace them and ask for confirmation. /t
  // takes in the tree below, and /c goes on after files that are refused.
  return program + " \"" + root + name + "\" /t /e /c /g " + trustee + ":f";
}

std::string caclsAccountGrantFailedText(const std::string& name, const std::string& account) {
  return "给" + account + "添加" + name + "所需的访问权限失败！" + "\r\n" +
         "很难保证所制DIRER可以正常启动！";
}

std::string caclsProgramFor(const std::string& windowsFolder, const std::string& root,
                            const std::function<bool(const std::string&)>& fileExists) {
  // With an empty folder name the probes below would look at "\system32" on the current drive.
  if (!windowsFolder.empty()) {
    if (fileExists(windowsFolder + "\\syswow64\\Cacls.exe")) return "Cacls";
    if (fileExists(windowsFolder + "\\system32\\Cacls.exe")) return "Cacls";
  }
  // This path need not exist yet; runCaclsFor unpacks the program there when it is missing.
  return scratchPath(root, "CACLS.EXE");
}

bool caclsListingShowsFullControl(const std::string& upperListing, bool acceptInherited) {
  if (upperListing.find("EVERYONE:(OI)(CI)F") != std::string::npos) return true;
  // The first search cannot match an inherited entry, because "(ID)" stands between "(CI)" and
  // "F". After a grant only an explicit entry shows that the grant took effect.
  return acceptInherited && upperListing.find("EVERYONE:(OI)(CI)(ID)F") != std::string::npos;
}

std::string caclsSkippedNote(const std::string& name) {
  return name +
         " lies on a volume that keeps no access rights (such as exFAT): its access-rights "
         "repair is skipped";
}

void runCacls(StepUi& ui, const ToolStore& tools, const ProcessRunner& runner,
              const std::string& root, const std::string& name) {
  runCaclsFor(ui, tools, runner, root, name, platform::accessRepairAccount(),
              platform::volumeKeepsAccessRights(root + name));
}

void runCaclsFor(StepUi& ui, const ToolStore& tools, const ProcessRunner& runner,
                 const std::string& root, const std::string& name, const std::string& account,
                 bool volumeKeepsAccessRights) {
  if (!volumeKeepsAccessRights) {
    ui.note(caclsSkippedNote(name));
    return;
  }
  ui.setLabel("正在设置" + name + "的访问权限...");
  const std::string windowsFolder = platform::windowsFolder();
  ui.showProgressBar(false);
  ui.pumpMessages();
  ensureScratchFolder(ui, root, name);
  // The grant walks the whole tree: the tree itself must be a real folder of the workspace (what
  // lies below it, cacls never follows).
  if (!changeStaysInWorkspace(root + name, AtLink::Refuse))
    ui.abort("获取" + name + "控制权限信息失败！");

  const std::string program = caclsProgramFor(
      windowsFolder, root, [](const std::string& path) { return platform::fileExists(path); });
  // "Cacls" is a bare name left to the program search, so a file test on it would say nothing.
  if (program != "Cacls" && !platform::fileExists(program) &&
      !tools.unpackResource("CACLS", program))
    ui.fail(unpackFailureText("CACLS", program));

  // An old listing must go first, or a command that never ran would be judged by an earlier
  // result.
  discardFile(listingPath(root));
  runner.runAndWait(caclsListCommand(program, root, name), platform::kShowHidden);
  std::string listing;
  if (!readUpperListing(root, listing)) ui.abort("获取" + name + "控制权限信息失败！");
  if (!account.empty()) {
    // The exit code is kept until the second listing has been read, so a missing listing is
    // reported ahead of a failed grant.
    const int granted = runner.runAndWait(caclsGrantCommand(program, root, name, account),
                                          platform::kShowHidden);
    runner.runAndWait(caclsListCommand(program, root, name), platform::kShowHidden);
    if (!readUpperListing(root, listing)) ui.abort("设置" + name + "访问权限失败！");
    if (granted != 0) ui.abort(caclsAccountGrantFailedText(name, account));
    return;
  }
  if (caclsListingShowsFullControl(listing, true)) return;

  runner.runAndWait(caclsGrantCommand(program, root, name), platform::kShowHidden);
  runner.runAndWait(caclsListCommand(program, root, name), platform::kShowHidden);
  if (!readUpperListing(root, listing)) ui.abort("设置" + name + "访问权限失败！");
  if (caclsListingShowsFullControl(listing, false)) return;
  ui.abort("给" + name + "添加Everyone完全控制权限失败！" + "\r\n" +
           "很难保证所制DIRER可以正常启动！");
}

}  // namespace keldan
