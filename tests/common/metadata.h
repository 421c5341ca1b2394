// What a byte-for-byte snapshot does not see: each entry's mode, modification and change times
// (to the nanosecond) and extended attributes (the DOS attributes live in user.DOSATTRIB). A
// change time that stays proves that nothing touched the entry at all, not even to set what it
// already had. POSIX only.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace keldan::testkit {

// Relative name ("/"-separated) to "mode 100644 mtime N ctime N user.DOSATTRIB=..." for every
// entry below the root, the root itself as ".".
using MetadataSnapshot = std::map<std::string, std::string>;
MetadataSnapshot metadataSnapshot(const std::string& hostRoot);
// One line per difference: "missing X", "added X", "X: BEFORE -> AFTER"; empty when equal.
std::vector<std::string> compareMetadata(const MetadataSnapshot& before,
                                         const MetadataSnapshot& after);

}  // namespace keldan::testkit
