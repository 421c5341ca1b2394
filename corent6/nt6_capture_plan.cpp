// The fixed pieces of the NT6 capture.
#include "corent6/nt6_capture_plan.h"

#include "support/workspace_paths.h"

namespace keldan {

// Supplies the capture step with the imagex build to run, its command line and the fixed texts it
// shows.
const char* const kNt6ElapsedPrefix = "捕获NT6XCORE已用时 ";
const char* const kNt6StartLine = "即将开始捕获NT6XCORE......";

Nt6Imagex nt6ImagexFor(bool is64BitWindows) {
  return is64BitWindows ? Nt6Imagex{"magexx64", 115} : Nt6Imagex{"magex62", 100};
}

// Both folders must end in a backslash, since names are appended directly; the quotes keep paths
// with spaces in one argument.
std::string nt6CaptureCommand(const std::string& workRoot, const std::string& axpeDir) {
  return "\"" + scratchPath(workRoot, "imagex.exe") + R"(" /capture ")" + workRoot +
         R"(NT6XCORE" ")" + axpeDir + R"(NT6X\NT6X.WIM" "QIMNT6XPE" /boot /compress maximum)";
}

std::string nt6NoImageText() {
  return R"(捕获NT6XCORE失败：MYCD\AXPE\NT6X\NT6X.WIM没有生成或已损坏，程序不能继续！)";
}

std::string nt6OldWimUndeletableText() {
  return R"(因无法删除MYCD\AXPE\NT6X\NT6X.WIM,程序不能继续！)";
}

}  // namespace keldan
