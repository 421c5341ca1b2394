// The free name before a tool runs and the check of its output after it (see tool_output.h).
#include "support/tool_output.h"

#include "platform/files.h"

namespace keldan {

OutputSlot freeOutputName(const std::string& path) {
  OutputSlot slot;
  slot.path = path;
  slot.earlier = setAsideForReplacement(path);
  slot.free = slot.earlier.ok && !platform::pathExists(path);
  return slot;
}

bool toolOutputStands(const OutputSlot& slot, int exitCode) {
  return slot.free && exitCode == 0 && platform::fileExists(slot.path);
}

void keepNewOutput(const OutputSlot& slot) { keepReplacement(slot.earlier); }

}  // namespace keldan
