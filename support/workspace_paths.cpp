// The paths into AxpeDir, the scratch folder and the folder of a handed-over journal.
#include "support/workspace_paths.h"

namespace keldan {

std::string axpeEntry(const std::string& name) { return std::string(kAxpeFolder) + "\\" + name; }

std::string axpeDirOf(const std::string& workRoot) { return axpePath(workRoot, ""); }

std::string axpePath(const std::string& workRoot, const std::string& name) {
  return workRoot + axpeEntry(name);
}

std::string scratchDir(const std::string& workRoot) { return workRoot + kScratchFolderName; }

std::string scratchPrefix(const std::string& workRoot) { return scratchDir(workRoot) + "\\"; }

std::string scratchPath(const std::string& workRoot, const std::string& relative) {
  return scratchPrefix(workRoot) + relative;
}

std::string handedJournalDir(const std::string& workRoot) {
  return workRoot + kHandedJournalFolderName;
}

}  // namespace keldan
