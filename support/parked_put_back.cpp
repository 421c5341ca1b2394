// Putting one parked item back; the checks that a parked item is a plain entry of the scratch
// folder.
#include "support/parked_put_back.h"

#include "platform/files.h"
#include "support/fileops.h"
#include "support/workspace_paths.h"

namespace keldan {

bool parkedHere(const std::string& w, const ParkedItem& item, platform::EntryKind kind) {
  const platform::RootedPath p =
      platform::resolveInsideRoot(w, std::string(kScratchFolderName) + "\\" + item.parkedName);
  return p.inside() && p.kind == kind;
}

bool parkedFileHere(const std::string& w, ParkedItemId id) {
  return parkedHere(w, parkedItem(id), platform::EntryKind::File);
}

void putBackParkedFile(const std::string& w, ParkedItemId id) {
  const std::string parked = parkedPath(w, id);
  if (!parkedFileHere(w, id)) return;
  discardFile(livePath(w, id));
  shellMove(parked, livePath(w, id));
}

std::vector<std::string> strandedBackups(const std::string& w) {
  std::vector<std::string> kept;
  for (const ParkedItem& item : kParkedItems)
    if (platform::pathExists(scratchPath(w, item.parkedName))) kept.push_back(item.parkedName);
  return kept;
}

}  // namespace keldan
