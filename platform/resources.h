// The program's own raw-data resources (RCDATA), looked up by name in the running executable.
// The Windows build keeps the packed tool catalogue there. ELF programs have no resource
// section: on POSIX every lookup finds nothing, and the Linux catalogue links its rows as plain
// symbols instead (resources/).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace keldan::platform {

// The bytes of the RCDATA resource `name` (upper case, as the resource script names it) in the
// language of the program's texts, Chinese (PRC) 2052, else in any language; they stay valid for
// the life of the process. Empty when there is no such resource.
std::optional<std::string_view> programResource(const std::string& name);

}  // namespace keldan::platform
