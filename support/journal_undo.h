// The undo of the restore journal (support/journal.h): the entries that took effect and are not
// yet put back, newest first. Each goes back only where that loses nothing: a moved item returns
// when it is at its new place and its old place is free (a folder whose old place holds a folder
// again merges into it, entry by entry, where the names are free); otherwise both stay where they
// are and are named in the result. Each entry put back is marked in the journal, so that an undo
// cut short by a kill goes on where it stopped.
#pragma once
#include <string>
#include <vector>

namespace keldan {

// An item the undo could not put back: where it is, and the place it came from (already taken).
struct KeptItem {
  std::string where;
  std::string from;
  bool operator==(const KeptItem& o) const { return where == o.where && from == o.from; }
};

// Undoes the journal of the scratch folder of workRoot, if there is one, then a journal handed over
// beside it (support/journal.h), which then goes unless something kept lies in its folder. The
// journal is not running any more (stopJournal).
std::vector<KeptItem> undoJournal(const std::string& workRoot);

}  // namespace keldan
