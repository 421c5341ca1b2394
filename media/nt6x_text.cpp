// The NT6X two-part image's command lines and texts, as pure functions.
#include "media/nt6x_text.h"

namespace keldan {

namespace {

// Builds the oscdimg and cmd lines for the NT6X images and the texts for their failures. The paths
// start from the scratch prefix t, which must end in a backslash because "..\\" is appended to
// reach the work trees beside it.
const char* const kLabel = "QIM_NT6X";

// Ends inside an open quote, which each caller closes after its tree name. The stamp goes in
// unquoted, so it must hold no blanks.
std::string commonHead(const std::string& t, const std::string& stamp) {
  return "\"" + t + "oscdimg.exe\" -l\"" + kLabel + "\" -h -n -m -o -d" + " -t" + stamp + " -g " +
         "-c -o \"" + t;
}

}  // namespace

std::string nt6xFirstImageCommand(const std::string& t, const std::string& stamp) {
  return commonHead(t, stamp) + "..\\direrNT6Xcd1\" \"" + kLabel + ".ISO\"";
}

std::string nt6xSecondImageCommand(const std::string& t, const std::string& stamp) {
  return commonHead(t, stamp) + "..\\direrNT6Xcd2\" NT6XOUT.ISO";
}

std::string nt6xMarkerFolder(const std::string& t) {
  return t +
         "..\\direrNT6Xcd2\\AXPE\\ZZZZZZZZ_QIMPEUD\\我只占4KB空间\\安装为UD时必备\\不要删除\\Z\\Z\\Z\\";
}

// Removes from the top folder of the nest that nt6xMarkerFolder names, so the two paths must
// change together.
std::string nt6xMarkerRemovalCommand(const std::string& t) {
  return "cmd /c RD /S /Q \"" + t + "..\\direrNT6Xcd2\\AXPE\\ZZZZZZZZ_QIMPEUD\"";
}

std::string nt6xNoImageText(const std::string& image, int exitCode) {
  return "制作" + image + "失败：oscdimg没有生成映像文件（退出码 " + std::to_string(exitCode) +
         "），程序不能继续！";
}

std::string nt6xToolFailedText(const std::string& image, int exitCode) {
  return "制作" + image + "失败：oscdimg报告失败（退出码 " + std::to_string(exitCode) +
         "），生成的映像文件可能不完整，程序不能继续！";
}

// A missing image is reported first, even with exit code 0; an empty result means success.
std::string nt6xFailureText(const std::string& image, int exitCode, bool imageExists) {
  if (!imageExists) return nt6xNoImageText(image, exitCode);
  return exitCode != 0 ? nt6xToolFailedText(image, exitCode) : "";
}

}  // namespace keldan
