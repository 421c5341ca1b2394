// lstat, statfs and the clock for file keys (see file_identity.h).
#include "tools/imagex/file_identity.h"

#include <sys/stat.h>
#include <sys/statfs.h>

#include <ctime>

namespace keldan::tools {
namespace {

// Widening the seconds to 64 bits before the multiplication keeps it from overflowing where time_t
// is narrower; 5 s and 20 ns give 5,000,000,020.
int64_t nanoseconds(const timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

bool identityOf(const std::string& hostPath, FileIdentity& identity) {
  struct stat st {};
  // The identity is filled only after lstat succeeds, so on false the caller's struct keeps what
  // it held.
  if (lstat(hostPath.c_str(), &st) != 0) return false;
  identity.size = static_cast<uint64_t>(st.st_size);
  identity.modifiedNs = nanoseconds(st.st_mtim);
  identity.changedNs = nanoseconds(st.st_ctim);
  identity.inode = static_cast<uint64_t>(st.st_ino);
  identity.mode = static_cast<uint32_t>(st.st_mode);
  return true;
}

bool keepsChangeTimes(const std::string& hostFolder) {
  static const unsigned long kNative[] = {
      0xEF53,      // ext2, ext3, ext4
      0x58465342,  // xfs
      0x9123683E,  // btrfs
      0x01021994,  // tmpfs
      0x794C7630,  // overlay
      0xF2F52010,  // f2fs
      0x2FC12FC1,  // zfs
      0xCA451A4E,  // bcachefs
      0x3153464A,  // jfs
      0x52654973,  // reiserfs
  };
  struct statfs fs {};
  if (statfs(hostFolder.c_str(), &fs) != 0) return false;
  // The mask drops a sign extension of f_type, so a magic with its top bit set, such as
  // 0x9123683E, still compares equal.
  const unsigned long magic = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFUL;
  for (unsigned long native : kNative)
    if (magic == native) return true;
  return false;
}

// This must be the real-time clock, since mayKeepKey compares the result with file change times.
int64_t clockNowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return nanoseconds(now);
}

}  // namespace keldan::tools
