// Putting one parked item back, as the table of parked items (support/parked_items.h) describes
// it: whether the item is there in the scratch folder as a plain file or folder, and the put-back
// of a file parked with PutBack::ReplaceLive. The steps that park an item use these for their own
// put-back after a capture, and the close-time restore (app/restore.h) for its walk of the table.
//
// The order in which items go back, and the put-backs of the PE cores, are not here.
#pragma once
#include <string>
#include <vector>

#include "platform/inside_root.h"
#include "support/parked_items.h"

namespace keldan {

// The item is there in the scratch folder as a plain entry of that kind: one that is a link, or
// lies beyond one, is never read from or moved (it could lead anywhere).
bool parkedHere(const std::string& workRoot, const ParkedItem& item, platform::EntryKind kind);
bool parkedFileHere(const std::string& workRoot, ParkedItemId id);

// A file parked with PutBack::ReplaceLive replaces its live (generated) form; nothing happens when
// it is not parked.
void putBackParkedFile(const std::string& workRoot, ParkedItemId id);

// Names (relative to the scratch folder) of the table's entries still there: each is still the
// only copy of a workspace file; empty when the scratch folder may go.
std::vector<std::string> strandedBackups(const std::string& workRoot);

}  // namespace keldan
