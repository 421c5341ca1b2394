// Identities that outlive a run: the identity of a folder on its volume, the identity of this
// machine, and fresh random identities. The restore journal binds itself to the workspace's root
// folder and to the run that wrote it with these (support/journal.h).
//
// Every call answers with a value and never throws: an identity that cannot be had is "unknown"
// (FolderIdentity::known false, or an empty text).
#pragma once
#include <cstdint>
#include <string>

namespace keldan::platform {

// A folder as its volume knows it. POSIX: the device and inode numbers (st_dev, st_ino);
// Windows: the volume serial number and the 64-bit file ID. Renaming or moving the folder within
// its volume keeps it; a copy, or a move to another volume, gets another one.
struct FolderIdentity {
  bool known = false;
  uint64_t volume = 0;
  uint64_t file = 0;
  bool operator==(const FolderIdentity& o) const {
    return known == o.known && volume == o.volume && file == o.file;
  }
  bool operator!=(const FolderIdentity& o) const { return !(*this == o); }
};

// The identity of the folder a Windows-form path names (links on the way, and the folder itself
// if it is one, are followed: the folder as the user reaches it); unknown when the path names no
// folder.
FolderIdentity folderIdentity(const std::string& path);

// This machine's identity as its system keeps it (POSIX: /etc/machine-id, else
// /var/lib/dbus/machine-id; Windows: the MachineGuid of the Cryptography key), printable ASCII
// only; "" when the system keeps none.
std::string machineIdentity();

// 32 lowercase hexadecimal digits (128 bits) from the system's random source (getrandom;
// RtlGenRandom); "" when the source failed.
std::string randomIdentity();

}  // namespace keldan::platform
