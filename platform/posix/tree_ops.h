// Whole-tree work on host paths, shared by the POSIX file services: removal, copy with modes,
// and the size walk. Host-form paths only; the Windows-form mapping happens in the callers.
#pragma once
#include <cstdint>
#include <string>

namespace keldan::platform {

// Removes a file, link or folder tree; true when nothing is left.
bool removeHostTree(const std::string& hostName);

// Copies a file (mode kept, never replacing: fails when target exists).
bool copyHostFile(const std::string& source, const std::string& target);

// Copies a file, link or folder tree to a new name (which must not exist). On failure the
// partial copy is removed.
bool copyHostTree(const std::string& source, const std::string& target);

// Sum of the sizes of the regular files below a folder (links are not followed).
uint64_t hostTreeSize(const std::string& hostFolder);

}  // namespace keldan::platform
