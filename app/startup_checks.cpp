// Pure start-up decisions: check texts, hints and the enabling rules of the build items.
#include "app/startup_checks.h"

#include "platform/volume.h"
#include "support/ascii_text.h"

namespace keldan {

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
  if (!queryOk) return "获取" + root + "信息失败!";
  // NTFS and exFAT, and on hosts other than Windows their native file systems that hold files
  // over 4 GB; never FAT.
  if (platform::isAcceptedFileSystem(upperAsciiText(fsName))) return std::string();
  return kFileSystemMessage;
}

bool nt6CoreFilesLost(bool peloadExists, bool nt6ScriptExists) {
  return peloadExists && !nt6ScriptExists;
}

const char* const kRealFolders[11] = {
    "03PECORE",  "03PEMUC",      "NT6XCORE",         "8PE_EFI",
    "MYCD",      "MYCD\\AXPE",   "MYCD\\AXPE\\NT6X", "MYCD\\AXPE\\PE_NVS",
    "MYCD\\EFI", "direrNT6Xcd1", "direrNT6Xcd2"};

std::string notRealFolderMessage(const std::string& path) {
  return path +
         "不是真实的文件夹（而是链接、联接点或挂载点）！\r\r请把它换成真实的文件夹后再运行本程序。";
}

std::string udHint(bool efiFolderExists) {
  return efiFolderExists ? "这将获得极佳BIOS启动兼容\r性，但会丧失UEFI启动支持！"
                         : "这将获得极佳BIOS启动兼容性。";
}

namespace {

bool udItemEnabled(const StartupFacts& f) {
  if (!f.ovnUdInCurrentFolder) return false;
  if (!f.menuLst && !f.digselectLst) return true;
  if (f.menuLst && f.digselectLst) return (f.nt6Script && f.nt6Peload) || !f.nt6Folder;
  return false;  // exactly one of the two menu files
}

}  // namespace

StartupItems decideStartupItems(const StartupFacts& f) {
  StartupItems items;
  if (!(f.morvantExe && f.ntdCom)) {
    items.keyFilesMissing = true;
    return items;
  }
  items.diskInstall = items.grub4dosIso = true;
  items.checked = BuildTarget::Grub4dosIso;
  if (f.bootmgr && f.bcd) {
    items.bootmgrIso = true;
    items.checked = BuildTarget::BootmgrIso;
  }
  if (!f.imgsFolder && !f.vbeFolder && f.setupldrBin) {
    items.setupldrIso = true;
    items.checked = BuildTarget::SetupldrIso;
  }
  items.udDisk = udItemEnabled(f);
  return items;
}

}  // namespace keldan
