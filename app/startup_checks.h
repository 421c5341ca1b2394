// The start-up decisions of the main window as pure functions: the texts of the failed checks,
// the hint texts, and which build items the workspace supports.
//
// They look at facts gathered by FormCreate (main_form.cpp) and touch nothing themselves.
#pragma once
#include <string>

#include "support/build_target.h"

namespace keldan {

// Texts the start-up checks show (UTF-8; "\r" is one carriage return).
extern const char* const kPathFailedMessage;       // characters 2-3 of AxpeDir are not ":\"
extern const char* const kFileSystemMessage;       // neither NTFS nor exFAT
extern const char* const kCoreFilesMessage;        // core files lost or medium not writable
extern const char* const kKeyFilesMissingMessage;  // MORVANT.EXE or NTD.COM missing
extern const char* const kSecondInstanceMessage;   // the box of the single-instance rule
extern const char* const kSecondInstanceCaption;

// Path check: "" when characters 2 and 3 of axpeDir are ":\", else the message.
std::string pathCheckMessage(const std::string& axpeDir);
// Volume check of the drive root (first three characters of AxpeDir): "" when accepted.
// queryOk false gives "获取" + root + "信息失败!"; a name other than NTFS or EXFAT (compared
// upper-cased; on POSIX also the native file systems of platform/volume.h) gives the
// file-system message.
std::string volumeCheckMessage(const std::string& root, bool queryOk, const std::string& fsName);
// NT6 core check: PELOAD present without the NT6 start-up script means lost core files.
bool nt6CoreFilesLost(bool peloadExists, bool nt6ScriptExists);

// The folders a build captures, masters, grants rights on or moves files into, relative to
// WorkRoot, each after the folder that holds it. Each must be a real folder, or missing: through a
// symbolic link, a junction or a mount point those changes would reach whatever lies behind it.
extern const std::string kRealFolders[11];
// The check's message for one that is not; path names it as the user sees it.
std::string notRealFolderMessage(const std::string& path);

// Hint texts; RadioButton6's depends on whether the 8PE_EFI folder exists.
extern const char* const kIsoHint;  // RadioButton1 and RadioButton2
extern const char* const kButton1Hint;
extern const char* const kDiskHint;  // RadioButton3
std::string udHint(bool efiFolderExists);

// What the enabling rules look at, all relative to AxpeDir unless said otherwise.
struct StartupFacts {
  bool morvantExe = false, ntdCom = false;     // MORVANT.EXE, NTD.COM
  bool bootmgr = false, bcd = false;           // BOOTMGR, BCD
  bool imgsFolder = false, vbeFolder = false;  // IMGS, VBE
  bool setupldrBin = false;                    // SETUPLDR.BIN
  bool ovnUdInCurrentFolder = false;           // OVN_UD.exe in the current folder
  bool menuLst = false, digselectLst = false;  // VBE\MENU.LST, VBE\DIGSELECT.LST4UD
  bool nt6Script = false;                      // ..\..\NT6XCORE\WINDOWS\SYSTEM32\PECMD.INI
  bool nt6Peload = false;                      // NT6X\PELOAD
  bool nt6Folder = false;                      // ..\..\NT6XCORE
};

// The build items the workspace supports (the window model knows which item is which control).
struct StartupItems {
  bool keyFilesMissing = false;  // the check closes the window; nothing below applies
  bool bootmgrIso = false, grub4dosIso = false, diskInstall = false;  // enabled
  bool setupldrIso = false, udDisk = false;                           // enabled
  BuildTarget checked = BuildTarget::None;  // left checked: SETUPLDR, else BOOTMGR, else GRUB4DOS
};

// Whether the workspace offers a target, and when not, what rules it out: the missing file (or
// the entry that must not be there), named relative to the workspace ("MYCD\AXPE\BCD is
// missing"). The enabling rules below are these rulings.
struct TargetRuling {
  bool offered = false;
  std::string reason;  // "" when offered
};
TargetRuling ruleTarget(const StartupFacts& facts, BuildTarget target);

StartupItems decideStartupItems(const StartupFacts& facts);

}  // namespace keldan
