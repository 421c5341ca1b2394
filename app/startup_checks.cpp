// Pure start-up decisions: check texts, hints and the enabling rules of the build items.
#include "app/startup_checks.h"

#include "platform/volume.h"
#include "support/ascii_text.h"
#include "support/workspace_paths.h"

namespace keldan {

// Holds the start-up texts and decides, from facts passed in, whether a check fails and which
// build targets are offered. Check functions return an empty string for a pass and the message
// otherwise. ruleTarget gives one target's ruling with a reason, and decideStartupItems calls it
// for each item, so the window and any caller asking about a single target follow the same rules.
// Nothing here looks at the disk.
const char* const kPathFailedMessage =
    "获取程序路径失败！！\r\r请去除本程序所在路径中过于特殊的字符。";
const char* const kFileSystemMessage = "请在NTFS分区或exFAT分区上运行本程序！";
const char* const kCoreFilesMessage =
    "由于以下原因之一：\r\r      1、DIRER核心文件丢失。\r      2、在不可写的存储介质上运行本程序。"
    "\r\r程序无法继续运行。";
const char* const kKeyFilesMissingMessage = "发现关键文件遗失!无法继续操作！";
const char* const kSecondInstanceMessage = "该程序已经有一个在运行中！";
const char* const kSecondInstanceCaption = "运行";

const char* const kIsoHint =
    "创建大于4GB的ISO时，一定要让AXPE\\下PE启动文件在ISO内\r\r部的LBA值小于那些大体积文件"
    "(例如大于200MB)LBA值。";
const char* const kButton1Hint = "尽量不要直接编辑本程序所创建的\rISO文件，宜用本程序重新生成ISO。";
const char* const kDiskHint =
    "USB移动盘包括U盘、USB移动硬盘。\r\r如果是本地硬盘，要求已安装有Windows；\r如果是移动硬盘，"
    "要求有激活的主分区。";

std::string pathCheckMessage(const std::string& axpeDir) {
  if (axpeDir.size() >= 3 && axpeDir.compare(1, 2, ":\\") == 0) return std::string();
  return kPathFailedMessage;
}

std::string volumeCheckMessage(const std::string& root, bool queryOk, const std::string& fsName) {
  // Must precede the name test: after a failed query fsName says nothing about the volume.
  if (!queryOk) return "获取" + root + "信息失败!";
  // NTFS and exFAT, and on hosts other than Windows their native file systems that hold files
  // over 4 GB; never FAT.
  if (platform::isAcceptedFileSystem(upperAsciiText(fsName))) return std::string();
  return kFileSystemMessage;
}

// Without PELOAD the answer is false whatever the script's state, so a workspace that does not use
// NT6 passes.
bool nt6CoreFilesLost(bool peloadExists, bool nt6ScriptExists) {
  return peloadExists && !nt6ScriptExists;
}

// A folder must stay behind the one that holds it, as kCdTreeName, kAxpeFolder and the entries
// below it do: a check of a child says little while its parent may be a link. The strings are
// built during static initialisation, so code that runs before main in another source file must
// not rely on them.
const std::string kRealFolders[11] = {kCore03Name,
                                      kMultiCoreName,
                                      kCoreNt6Name,
                                      kEfiFolderName,
                                      kCdTreeName,
                                      kAxpeFolder,
                                      axpeEntry(kNt6xFolderName),
                                      axpeEntry(kPeNvsName),
                                      std::string(kCdTreeName) + "\\EFI",
                                      kNt6xTree1Name,
                                      kNt6xTree2Name};

std::string notRealFolderMessage(const std::string& path) {
  return path +
         "不是真实的文件夹（而是链接、联接点或挂载点）！\r\r请把它换成真实的文件夹后再运行本程序。";
}

// The warning about losing UEFI start-up appears only when the EFI folder exists; without it there
// is no such support to lose.
std::string udHint(bool efiFolderExists) {
  return efiFolderExists ? "这将获得极佳BIOS启动兼容\r性，但会丧失UEFI启动支持！"
                         : "这将获得极佳BIOS启动兼容性。";
}

namespace {

std::string missing(const char* name) { return std::string("MYCD\\AXPE\\") + name + " is missing"; }

TargetRuling offered() { return TargetRuling{true, ""}; }
TargetRuling ruledOut(std::string reason) { return TargetRuling{false, std::move(reason)}; }

TargetRuling ruleUd(const StartupFacts& f) {
  if (!f.ovnUdInCurrentFolder) return ruledOut("OVN_UD.exe is missing from the current folder");
  // With neither list file the NT6 tests below are skipped and the launcher alone is enough.
  if (!f.menuLst && !f.digselectLst) return offered();
  // The two list files only count as a pair. If MENU.LST is there alone, the reason names
  // DIGSELECT.LST4UD as missing, and the other way round.
  if (f.menuLst != f.digselectLst)
    return ruledOut(f.menuLst ? missing("VBE\\DIGSELECT.LST4UD") + " (VBE\\MENU.LST is there)"
                              : missing("VBE\\MENU.LST") + " (VBE\\DIGSELECT.LST4UD is there)");
  // With both list files, an absent NT6 core folder is fine, but a present one needs both its
  // script and PELOAD. When both are missing the reason names PECMD.INI.
  if (!f.nt6Folder || (f.nt6Script && f.nt6Peload)) return offered();
  return ruledOut(f.nt6Script ? missing("NT6X\\PELOAD")
                              : "NT6XCORE\\WINDOWS\\SYSTEM32\\PECMD.INI is missing");
}

}  // namespace

TargetRuling ruleTarget(const StartupFacts& f, BuildTarget target) {
  if (target == BuildTarget::None) return ruledOut("no target");
  // Comes before the key file tests, so leaving the program stays possible in a workspace that
  // lacks them.
  if (target == BuildTarget::Exit) return offered();
  // NTD.COM and MORVANT.EXE are needed by every build target, so they are tested once here and the
  // cases below can take them for granted.
  if (!f.ntdCom) return ruledOut(missing("NTD.COM"));
  if (!f.morvantExe) return ruledOut(missing("MORVANT.EXE"));
  switch (target) {
    case BuildTarget::Grub4dosIso:
    case BuildTarget::DiskInstall:
      return offered();
    case BuildTarget::BootmgrIso:
      if (!f.bootmgr) return ruledOut(missing("BOOTMGR"));
      return f.bcd ? offered() : ruledOut(missing("BCD"));
    case BuildTarget::SetupldrIso:
      // Here a folder's presence rules the target out, the reverse of the other tests, and it is
      // reported before a missing SETUPLDR.BIN.
      if (f.imgsFolder) return ruledOut("MYCD\\AXPE\\IMGS is there (a SETUPLDR image has none)");
      if (f.vbeFolder) return ruledOut("MYCD\\AXPE\\VBE is there (a SETUPLDR image has none)");
      return f.setupldrBin ? offered() : ruledOut(missing("SETUPLDR.BIN"));
    case BuildTarget::UdDisk:
      return ruleUd(f);
    default:
      return ruledOut("no target");
  }
}

StartupItems decideStartupItems(const StartupFacts& f) {
  StartupItems items;
  // Returns with every item disabled and checked left at None; the caller must look at
  // keyFilesMissing first.
  if (!(f.morvantExe && f.ntdCom)) {
    items.keyFilesMissing = true;
    return items;
  }
  items.diskInstall = ruleTarget(f, BuildTarget::DiskInstall).offered;
  items.grub4dosIso = ruleTarget(f, BuildTarget::Grub4dosIso).offered;
  // Each later offered target overwrites this choice, so the order of the assignments is the
  // priority. If BOOTMGR and SETUPLDR are both offered, SETUPLDR stays checked; if IMGS exists,
  // SETUPLDR is ruled out and BOOTMGR remains. The UD item is never preselected. GRUB4DOS needs no
  // test, since its only requirements were met above.
  items.checked = BuildTarget::Grub4dosIso;
  items.bootmgrIso = ruleTarget(f, BuildTarget::BootmgrIso).offered;
  if (items.bootmgrIso) items.checked = BuildTarget::BootmgrIso;
  items.setupldrIso = ruleTarget(f, BuildTarget::SetupldrIso).offered;
  if (items.setupldrIso) items.checked = BuildTarget::SetupldrIso;
  items.udDisk = ruleTarget(f, BuildTarget::UdDisk).offered;
  return items;
}

}  // namespace keldan
