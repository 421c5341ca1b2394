// Characters that break the fixed command lines (see path_safety.h).
#include "platform/common/path_safety.h"

namespace keldan::platform {

bool breaksCommandLines(const std::string& path) {
  for (unsigned char c : path) {
    if (c < 0x20 || c == 0x7f || c == ' ' || c == '"' || c == '%' || c == '^' || c == '&' ||
        c == '|' || c == '<' || c == '>')
      return true;
  }
  return false;
}

}  // namespace keldan::platform
