// The paths into the scratch folder and the folder of a handed-over journal.
#include "support/workspace_paths.h"

namespace keldan {

std::string scratchDir(const std::string& workRoot) { return workRoot + kScratchFolderName; }

std::string scratchPrefix(const std::string& workRoot) { return scratchDir(workRoot) + "\\"; }

std::string scratchPath(const std::string& workRoot, const std::string& relative) {
  return scratchPrefix(workRoot) + relative;
}

std::string handedJournalDir(const std::string& workRoot) {
  return workRoot + kHandedJournalFolderName;
}

}  // namespace keldan
