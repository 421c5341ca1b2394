// The WIM magic test of a captured image.
#include "support/wim_image.h"

#include "platform/files.h"

namespace keldan {

namespace {
const std::string kWimMagic("MSWIM\0\0\0", 8);
}

bool hasWimMagic(const std::string& head) {
  return head.compare(0, kWimMagic.size(), kWimMagic) == 0;
}

bool isWimImage(const std::string& path) {
  std::string head;
  return platform::readFileHead(path, kWimMagic.size(), head) && hasWimMagic(head);
}

}  // namespace keldan
