// Windows file attributes on POSIX: read-only is the absence of write bits on a file, hidden and
// system (and read-only of a folder) live in the extended attribute user.DOSATTRIB as Samba keeps
// it ("0x" and hex digits). Only the attribute bits are handled here.
//
// A symbolic link is never followed: it has no attributes of its own here (it reads as normal and
// cannot be set), and its target, which may lie outside the workspace, is never read or changed.
// Every call names the final component without following it (lstat, the l*xattr calls, fchmodat
// with AT_SYMLINK_NOFOLLOW), so that a file swapped for a link in between is refused, not followed.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "platform/paths.h"

namespace keldan::platform {

namespace {

constexpr char kDosAttrib[] = "user.DOSATTRIB";
constexpr uint32_t kAttrDirectory = 0x10;
constexpr uint32_t kKeptInXattr = kAttrHidden | kAttrSystem;

uint32_t storedBits(const std::string& host) {
  char value[64] = {};
  ssize_t n = ::lgetxattr(host.c_str(), kDosAttrib, value, sizeof value - 1);
  if (n < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return 0;
  return static_cast<uint32_t>(std::strtoul(value + 2, nullptr, 16));
}

// Writes (or removes, for none) the bits kept in the extended attribute. A file system without
// extended attributes keeps none; that is not an error.
bool storeBits(const std::string& host, uint32_t bits) {
  if (bits == 0) {
    return ::lremovexattr(host.c_str(), kDosAttrib) == 0 || errno == ENODATA || errno == ENOTSUP;
  }
  char value[16];
  int n = std::snprintf(value, sizeof value, "0x%x", bits);
  return ::lsetxattr(host.c_str(), kDosAttrib, value, static_cast<size_t>(n) + 1, 0) == 0 ||
         errno == ENOTSUP;
}

// Stores the bits of a file that has no write permission: a user who owns it may not write its
// extended attributes then, so the owner's write bit is lent for that time.
bool storeBitsOfReadOnlyFile(const std::string& host, const struct stat& st, uint32_t bits) {
  if (storeBits(host, bits)) return true;
  const mode_t mode = st.st_mode & 07777;
  if (errno != EACCES ||
      ::fchmodat(AT_FDCWD, host.c_str(), mode | S_IWUSR, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  const bool stored = storeBits(host, bits);
  return ::fchmodat(AT_FDCWD, host.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0 && stored;
}

bool setFileWriteBits(const std::string& host, const struct stat& st, bool readOnly) {
  constexpr mode_t kWrite = S_IWUSR | S_IWGRP | S_IWOTH;
  mode_t mode = st.st_mode & 07777;
  mode_t wanted = readOnly ? (mode & ~kWrite) : ((mode & kWrite) ? mode : (mode | S_IWUSR));
  return wanted == mode ||
         ::fchmodat(AT_FDCWD, host.c_str(), wanted, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

uint32_t getAttributes(const std::string& path) {
  std::string host = hostPath(path);
  struct stat st;
  if (host.empty() || ::lstat(host.c_str(), &st) != 0) return 0;
  if (S_ISLNK(st.st_mode)) return kAttrNormal;
  uint32_t bits = storedBits(host);
  if (S_ISDIR(st.st_mode)) return kAttrDirectory | (bits & (kKeptInXattr | kAttrReadOnly));
  bits &= kKeptInXattr;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) bits |= kAttrReadOnly;
  return bits == 0 ? kAttrNormal : bits;
}

bool setAttributes(const std::string& path, uint32_t attributes) {
  std::string host = hostPath(path);
  struct stat st;
  if (host.empty() || ::lstat(host.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  bool readOnly = (attributes & kAttrReadOnly) != 0;
  if (S_ISDIR(st.st_mode)) {
    // A read-only folder still takes new files on Windows: keep that bit with the others.
    return storeBits(host, attributes & (kKeptInXattr | kAttrReadOnly));
  }
  // Extended attributes need write permission: store them while the file is still writable.
  const uint32_t kept = attributes & kKeptInXattr;
  if (readOnly) {
    const bool unchanged = (storedBits(host) & kKeptInXattr) == kept;
    return (unchanged || storeBitsOfReadOnlyFile(host, st, kept)) &&
           setFileWriteBits(host, st, true);
  }
  return setFileWriteBits(host, st, false) && storeBits(host, kept);
}

}  // namespace keldan::platform
