// Volume facts: file-system name and free space.
#pragma once
#include <cstdint>
#include <string>

namespace keldan::platform {

// File-system name of the volume whose root is `root` (a drive root such as "Z:\"), as Windows
// names it: FAT file systems give "FAT32" or "FAT", exFAT "EXFAT", NTFS "NTFS"; native Linux file
// systems that hold files over 4 GB give their own upper-case names ("EXT4", "XFS", "BTRFS",
// "TMPFS", "OVERLAY", ...). On POSIX the volume is the one that holds the program's folder.
// False when the query fails.
bool volumeFsName(const std::string& root, std::string& name);

// True when the named file system is one the program may run on.
bool isAcceptedFileSystem(const std::string& upperName);

// Total free bytes of the volume that holds `path` (the drive, as in "Z:", or any path on it);
// 0 when the query fails.
uint64_t volumeFreeBytes(const std::string& path);

// Whether the volume that holds `path` keeps access rights on its files: on Windows the volume's
// persistent-ACL flag (exFAT and FAT have none); on POSIX false for FAT and exFAT, true for the
// others. True when the volume cannot be asked, so that nothing is skipped on a guess.
bool volumeKeepsAccessRights(const std::string& path);

}  // namespace keldan::platform
