// Tool rows and failure texts of the media output.
#include "media/tool_names.h"

#include "sysinfo/windows_version.h"

namespace keldan {

const char* oscdimgResourceFor(bool is64BitWindows) {
  return is64BitWindows ? "cdimagex64" : "cdimage";
}

const char* oscdimgResource() { return oscdimgResourceFor(sysinfo::is64BitWindows()); }

std::string packFailureText(const std::string& source, const std::string& target) {
  return "无法将" + source + "压缩到" + target;
}

}  // namespace keldan
