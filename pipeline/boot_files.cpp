// The hidden-U+ boot files, the UD in-use test and the UEFI boot files of a build.
#include "pipeline/boot_files.h"

#include "platform/files.h"
#include "support/fileops.h"

namespace keldan {

const char* const kUPlusDriverMessage =
    "\r\n\r\nU+驱动文件被不恰当地精简，\r\n\r\n所得ISO U+后。将不能取得外置程序！\r\n\r\n";

std::string inUseMessage(const std::string& imageName) {
  return "\r\n\r\n" + imageName + "或其备份文件正被使用中！" + "\r\n\r\n" +
         "请停止使用后再尝试运行本程序。" + "\r\n\r\n";
}

namespace {

// The boot-partition driver of the 2003 PE without its extension ("SYS" or "EXE" follows).
std::string wxpeBootPart(const std::string& root) {
  return root + "03PECORE\\WXPE\\SYSTEM32\\BOOTPART.";
}

// With an NT6 tree: its three driver files must be there; the two BOOTPART files are copied into
// both system folders of the 2003 PE, never over an existing file.
std::vector<std::string> copyNt6BootPart(StepUi& ui, const std::string& root) {
  const std::string nt6 = root + "NT6XCORE\\WINDOWS\\SYSTEM32\\";
  for (const char* name : {"BOOTPART.SYS", "BOOTPART.EXE", "BOOTPT64.SYS"})
    if (!platform::fileExists(nt6 + name)) ui.abort(kUPlusDriverMessage);
  const std::string wxpe = wxpeBootPart(root);
  const std::pair<std::string, std::string> copies[] = {
      {nt6 + "BOOTPART.SYS", root + "03PECORE\\SYSTEM32\\BOOTPART.SYS"},
      {nt6 + "BOOTPART.SYS", wxpe + "SYS"},
      {nt6 + "BOOTPART.EXE", root + "03PECORE\\SYSTEM32\\BOOTPART.EXE"},
      {nt6 + "BOOTPART.EXE", wxpe + "EXE"}};
  // Each copy that lands is remembered: only those leave the 2003 PE again.
  std::vector<std::string> made;
  for (const auto& [from, to] : copies)
    if (copyNoOverwrite(from, to)) made.push_back(to);
  return made;
}

// Without an NT6 tree the 2003 PE must carry its own driver, unless the image is WINPE.IS_.
void check03BootPart(StepUi& ui, const std::string& root) {
  if (platform::fileExists(root + "mycd\\axpe\\WINPE.IS_")) return;
  const std::string wxpe = wxpeBootPart(root);
  if (!platform::fileExists(wxpe + "SYS") || !platform::fileExists(wxpe + "EXE"))
    ui.abort(kUPlusDriverMessage);
}

}  // namespace

std::vector<std::string> prepareHiddenUPlusBootFiles(StepUi& ui, const std::string& root,
                                                     bool bootmgrToCdRoot) {
  std::vector<std::string> copies;
  if (platform::folderExists(root + "NT6XCORE"))
    copies = copyNt6BootPart(ui, root);
  else
    check03BootPart(ui, root);
  if (bootmgrToCdRoot) shellMove(root + "MYCD\\axpe\\BOOTMGR", root + "MYCD");
  return copies;
}

bool udInUseTest(StepUi& ui, const std::string& root) {
  const std::string busy = backupIsoOutputs(root);
  if (!busy.empty()) ui.abort(inUseMessage(busy));
  return true;
}

std::vector<UefiMove> uefiMovePlan(const std::string& root) {
  const std::string efi = root + "8PE_EFI\\";
  const std::string boot = root + "NT6XCORE\\WINDOWS\\SYSTEM32\\BOOT";
  std::vector<UefiMove> plan;
  const auto add = [&](const char* name, const std::string& target, const char* shownTarget) {
    if (platform::pathExists(efi + name)) plan.push_back({efi + name, target, name, shownTarget});
  };
  // Without the NT6 tree's BOOT folders a move would create files under their names.
  if (platform::folderExists(boot)) add("WINLOAD.EFI", boot, "NT6XCORE\\WINDOWS\\SYSTEM32\\BOOT");
  if (platform::folderExists(boot + "\\ZH-CN"))
    add("WINLOAD.EFI.MUI", boot + "\\ZH-CN", "NT6XCORE\\WINDOWS\\SYSTEM32\\BOOT\\ZH-CN");
  add("BOOTMGR.EFI", root + "MYCD", "MYCD");
  add("EFI", root + "MYCD\\EFI", "MYCD\\EFI");
  return plan;
}

std::string uefiMoveText(const UefiMove& move) {
  return "8PE_EFI\\" + move.name + " moved to " + move.shownTarget;
}

std::string uefiStoryText(const std::vector<UefiMove>& moved) {
  std::string names;
  for (const UefiMove& m : moved) names += (names.empty() ? "" : ", ") + m.name;
  return "the UEFI inbox 8PE_EFI moved into place (" + names + ")";
}

std::vector<UefiMove> placeUefiBootFiles(const std::string& root) {
  std::vector<UefiMove> moved;
  // The inbox's files are placed for good: the journal does not take them back.
  for (const UefiMove& move : uefiMovePlan(root))
    if (lastingMove(move.source, move.target)) moved.push_back(move);
  return moved;
}

}  // namespace keldan
