// The tree digest (tree_digest.h) of a folder as the WIMGAPI build of imagex captures it: every
// folder, file and named stream below it with its attributes, size, the SHA-1 of its bytes (read
// here, through CNG), its hard-link group and the SHA-1 of its security descriptor (owner, group
// and access list). Windows builds only.
#pragma once
#include <cstdint>
#include <string>

namespace keldan::tools {

struct FolderDigest {
  std::string hex;             // the digest's SHA-256 in lower-case hex
  uint64_t filesWithData = 0;  // files (not named streams) with at least one byte
};

// The digest, or false with the reason when the folder cannot be described by it (an entry cannot
// be read, or a reparse point lies inside, whose target WIMGAPI keeps in ways the digest does not
// cover): such a tree is captured and never taken as unchanged.
bool folderDigest(const std::string& folder, FolderDigest& digest, std::string& why);

}  // namespace keldan::tools
