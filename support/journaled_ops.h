// The file changes of support/fileops.h as the running journal (support/journal.h) sees them: each
// elementary change is journaled and flushed before it is made. A shell move is taken apart so that
// every entry can be undone without loss: the missing parent folders of its target are made one by
// one, a folder arriving on a same-named folder merges entry by entry (the emptied folder removed),
// and a file arriving on a file sets that file aside first. Without a journal, or for paths the
// journal does not cover (the scratch folder), these are the plain platform calls.
#pragma once
#include <cstdint>
#include <string>

namespace keldan {

class Journal;

// 0 on success, as platform::shellMoveOperation.
int journaledShellMove(Journal& journal, const std::string& source, const std::string& target);
bool journaledCopy(Journal& journal, const std::string& source, const std::string& target);
bool journaledWrite(Journal& journal, const std::string& path, const std::string& bytes,
                    bool executable);
bool journaledMakeFolders(Journal& journal, const std::string& path);
bool journaledDelete(Journal& journal, const std::string& path);
bool journaledRemoveEmptyFolder(Journal& journal, const std::string& path);
// journaledDelete that tells where the file is kept and the number of its entry (0: not kept).
uint64_t journaledSetAside(Journal& journal, const std::string& path, std::string& saved);

}  // namespace keldan
