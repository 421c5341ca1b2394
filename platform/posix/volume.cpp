// Volume facts on POSIX: the file-system name from statfs (refined by the mount table for the
// ext family), the accepted list, and the free space from statvfs. Drive "Z:" stands for the
// volume that holds the program's folder.
#include "platform/volume.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/paths.h"
#include "platform/posix/host_names.h"

namespace keldan::platform {

namespace {

struct MagicName {
  unsigned long magic;
  const char* name;
};

constexpr MagicName kKnownFileSystems[] = {
    {0xEF53, "EXT4"},      {0x58465342, "XFS"},      {0x9123683E, "BTRFS"},
    {0x01021994, "TMPFS"}, {0x794C7630, "OVERLAY"},  {0x2011BAB0, "EXFAT"},
    {0x5346544E, "NTFS"},  {0x7366746E, "NTFS"},     {0x2FC12FC1, "ZFS"},
    {0xF2F52010, "F2FS"},  {0x3153464A, "JFS"},      {0x52654973, "REISERFS"},
    {0x3434, "NILFS2"},    {0xCA451A4E, "BCACHEFS"}, {0x6969, "NFS"},
    {0xFF534D42, "CIFS"},  {0xFE534D42, "SMB2"},     {0x65735546, "FUSE"},
    {0x9660, "ISO9660"},   {0x15013346, "UDF"},      {0x73717368, "SQUASHFS"},
    {0x858458F6, "RAMFS"},
};

constexpr unsigned long kMsdosMagic = 0x4D44;
constexpr unsigned long kExtMagic = 0xEF53;

// The drive root or drive of the program's own volume, as the callers name it.
bool isDriveName(const std::string& text) {
  // Accepts "Z:", "Z:\" and "Z:/", but not "Z:\dir"; the letter itself is judged by
  // volumeHostPath.
  if (text.size() < 2 || text.size() > 3 || text[1] != ':') return false;
  return text.size() == 2 || text[2] == '\\' || text[2] == '/';
}

std::string volumeHostPath(const std::string& path) {
  // A drive other than Z gives "", which the public functions below treat as an unknown volume.
  if (isDriveName(path)) return (path[0] == 'Z' || path[0] == 'z') ? executableHostFolder() : "";
  std::string host = hostPath(path);
  struct stat st;
  // Climbs to the nearest existing ancestor, so a path not yet created can be asked about. If only
  // /data exists, "/data/new/file" becomes "/data/new" and then "/data"; "/new" shrinks to "" and
  // ends as "/".
  while (!host.empty() && host != "/" && ::stat(host.c_str(), &st) != 0)
    host = host.substr(0, host.rfind('/'));
  return host.empty() ? "/" : host;
}

// The ext family shares one magic number: the mount table names the member (ext2, ext3, ext4).
std::string extFamilyName(const std::string& host) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return "EXT4";
  std::ifstream table("/proc/self/mountinfo");
  std::string line;
  char wanted[32];
  // The third field of a mountinfo line is the device as major:minor, so it can be compared as
  // text, for example "8:2".
  std::snprintf(wanted, sizeof wanted, "%u:%u", major(st.st_dev), minor(st.st_dev));
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, field;
    fields >> id >> parent >> device;
    if (device != wanted) continue;
    // A varying number of optional fields precedes the lone "-", so the type is found by skipping
    // to that mark, not by a fixed position. In "29 1 8:2 / / rw shared:1 - ext3 /dev/sda2 rw" the
    // word after it is ext3.
    while (fields >> field && field != "-") {
    }
    std::string type;
    fields >> type;
    if (type == "ext2" || type == "ext3" || type == "ext4") {
      for (auto& c : type) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
      return type;
    }
  }
  return "EXT4";
}

std::string nameOf(const struct statfs& fs, const std::string& host) {
  // f_type can be a signed type, and a magic with its top bit set may arrive sign-extended; the
  // mask turns 0xFFFFFFFF9123683E back into 0x9123683E so that it matches the table.
  unsigned long magic = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFUL;
  // 65524 blocks still give "FAT", 65525 give "FAT32".
  if (magic == kMsdosMagic) return fs.f_blocks > 65524 ? "FAT32" : "FAT";  // by cluster count
  if (magic == kExtMagic) return extFamilyName(host);
  for (const auto& known : kKnownFileSystems) {
    if (known.magic == magic) return known.name;
  }
  char hex[24];
  // An unlisted magic is returned as text, for example "0XABCD", so the caller still has something
  // to show; no such name is in the accepted list.
  std::snprintf(hex, sizeof hex, "0X%lX", magic);
  return hex;
}

}  // namespace

bool volumeFsName(const std::string& root, std::string& name) {
  std::string host = volumeHostPath(root);
  struct statfs fs;
  // On failure `name` is left untouched, so it may be used only after a true result.
  if (host.empty() || ::statfs(host.c_str(), &fs) != 0) return false;
  name = nameOf(fs, host);
  return true;
}

bool isAcceptedFileSystem(const std::string& upperName) {
  static const char* const kAccepted[] = {"NTFS", "EXFAT", "EXT2",     "EXT3",    "EXT4",
                                          "XFS",  "BTRFS", "TMPFS",    "OVERLAY", "ZFS",
                                          "F2FS", "JFS",   "REISERFS", "NILFS2",  "BCACHEFS"};
  for (const char* accepted : kAccepted) {
    // The comparison is exact, so the name must be in upper case, as nameOf gives it. Some names
    // it can return, such as NFS, CIFS, FUSE and FAT32, are recognised but not accepted.
    if (upperName == accepted) return true;
  }
  return false;
}

bool volumeKeepsAccessRights(const std::string& path) {
  std::string host = volumeHostPath(path);
  struct statfs fs;
  // A volume that cannot be examined is assumed to keep access rights; only a positive match with
  // the FAT family answers false.
  if (host.empty() || ::statfs(host.c_str(), &fs) != 0) return true;
  const std::string name = nameOf(fs, host);
  return name != "FAT" && name != "FAT32" && name != "EXFAT";
}

uint64_t volumeFreeBytes(const std::string& path) {
  std::string host = volumeHostPath(path);
  struct statvfs fs;
  if (host.empty() || ::statvfs(host.c_str(), &fs) != 0) return 0;
  // f_bfree is counted in units of f_frsize, not f_bsize. Both are widened first so that the
  // product is formed in 64 bits. A result of 0 may mean a full volume or a failed query.
  return static_cast<uint64_t>(fs.f_bfree) * static_cast<uint64_t>(fs.f_frsize);
}

}  // namespace keldan::platform
