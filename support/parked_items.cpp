// Lookups in the table of parked items.
#include "support/parked_items.h"

#include <stdexcept>

#include "support/workspace_paths.h"

namespace keldan {

// Finds a row of kParkedItems by a linear search on its id and builds full paths from it; the
// returned reference points into the constant table, so it stays valid.
const ParkedItem& parkedItem(ParkedItemId id) {
  for (const ParkedItem& item : kParkedItems)
    if (item.id == id) return item;
  throw std::logic_error("a parked item without a row in kParkedItems");
}

std::string livePath(const std::string& workRoot, ParkedItemId id) {
  // Plain joining: workRoot must already end in a backslash, because the table's paths do not
  // begin with one.
  return workRoot + parkedItem(id).livePath;
}

std::string parkedPath(const std::string& workRoot, ParkedItemId id) {
  return scratchPath(workRoot, parkedItem(id).parkedName);
}

}  // namespace keldan
