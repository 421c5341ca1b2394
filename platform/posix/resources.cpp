// Raw-data resources on POSIX: an ELF program has no resource section, so none is ever found.
#include "platform/resources.h"

namespace keldan::platform {

std::optional<std::string_view> programResource(const std::string&) { return std::nullopt; }

}  // namespace keldan::platform
