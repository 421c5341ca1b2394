// The NT6 PE's system folder for the script's tools.
#include "corent6/nt6_system_folder.h"

#include "corent6/nt6_script.h"
#include "platform/files.h"

namespace keldan {

std::string nt6SystemFolder(bool hasSysWow64) {
  return std::string(R"(NT6XCORE\WINDOWS)") + nt6SystemToken(hasSysWow64);
}

bool nt6HasSysWow64(const std::string& workRoot) {
  return platform::folderExists(workRoot + R"(NT6XCORE\WINDOWS\SYSWOW64)");
}

}  // namespace keldan
