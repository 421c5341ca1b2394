// Whole-tree work on wide Windows paths, shared by the Windows file services: listing, removal,
// copy and the size walk. Not part of the platform interface.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace keldan::platform {

// The names in a folder ("." and ".." left out); empty when it cannot be listed.
std::vector<std::wstring> folderEntries(const std::wstring& folder);

// Attributes of an entry, or INVALID_FILE_ATTRIBUTES (as a plain number) when it is missing.
uint32_t entryAttributes(const std::wstring& path);
bool isFolderAttribute(uint32_t attributes);

// Removes a file or a folder tree, read-only entries included; true when nothing is left.
bool removeTree(const std::wstring& path);

// Copies a file or folder tree to a new name that must not exist; a partial copy is removed.
bool copyTree(const std::wstring& source, const std::wstring& target);

// Sum of the file sizes below a folder, at any depth.
uint64_t treeSize(const std::wstring& folder);

}  // namespace keldan::platform
