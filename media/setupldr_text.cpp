// The SETUPLDR image's command line and messages, as pure functions.
#include "media/setupldr_text.h"

namespace keldan {

// Builds the strings buildSetupldrIso runs or shows from the values passed in, touching no file
// itself; the label, the output name and the failure texts share one base name.
const char* const kSetupldrBaseName = "Mini_DirER";

// The blank in "Mini DirER" is why the command line quotes the label.
std::string setupldrLabel() {
  std::string label = kSetupldrBaseName;
  for (char& c : label)
    if (c == '_') c = ' ';
  return label;
}

std::string setupldrCommandLine(const std::string& t, const std::string& stamp, bool uefi) {
  std::string line = "\"" + t + "oscdimg.exe\" -l\"" + setupldrLabel();
  line += "\" -h -m -o -d -t" + stamp + " -g -c -n ";
  // With UEFI, 2# announces two boot entries: p00 is the BIOS one with b.bif, pEF the UEFI one
  // with EFIB.
  if (uefi)
    line += "-bootdata:2#p00,e,b" + t + "b.bif#pEF,e,b" + t + "..\\8PE_EFI\\EFIB ";
  else
    line += "-b" + t + "b.bif ";
  line += t + "..\\mycd ";
  // No folder: the image lands in the current one, where buildSetupldrIso looks for it.
  line += std::string(kSetupldrBaseName) + ".ISO";
  return line;
}

std::string setupldrBusyMessage(const std::string& busyName) {
  return "\r\n\r\n" + busyName + "或其备份文件正被使用中！" + "\r\n\r\n" +
         "请停止使用后再尝试运行本程序。" + "\r\n\r\n";
}

std::string setupldrMissingLoaderMessage(const std::string& longFolder) {
  return "未发现 " + longFolder + "MYCD\\AXPE\\GRLDR！";
}

std::string setupldrNoImageMessage(int exitCode) {
  return "制作" + std::string(kSetupldrBaseName) + ".ISO失败：oscdimg没有生成映像文件（退出码 " +
         std::to_string(exitCode) + "）。\r\n工作区已还原，请检查后重新运行本程序。";
}

std::string setupldrToolFailedMessage(int exitCode) {
  return "制作" + std::string(kSetupldrBaseName) + ".ISO失败：oscdimg报告失败（退出码 " +
         std::to_string(exitCode) +
         "），生成的映像文件可能不完整。\r\n工作区已还原，请检查后重新运行本程序。";
}

// Existence comes first: without an image even exit code 0 is a failure.
std::string setupldrFailureMessage(int exitCode, bool imageExists) {
  if (!imageExists) return setupldrNoImageMessage(exitCode);
  return exitCode != 0 ? setupldrToolFailedMessage(exitCode) : "";
}

}  // namespace keldan
