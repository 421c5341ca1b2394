// Tree removal, copy and size walk on host paths, built on openat/getdents-style directory
// streams so that deep and wide trees cost one pass. Path mapping is not done here.
#include "platform/posix/tree_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sendfile.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace keldan::platform {

namespace {

bool isDotName(const char* n) { return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)); }

// Removes everything inside the folder open as dirFd (the descriptor is consumed).
bool clearFolderAt(int dirFd) {
  // On success the stream owns the descriptor and closedir releases it; on failure it still
  // belongs to this function and is closed by hand.
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return false;
  }
  bool ok = true;
  while (struct dirent* e = ::readdir(dir)) {
    if (isDotName(e->d_name)) continue;
    bool isDir = e->d_type == DT_DIR;
    // Some file systems do not fill in d_type, so the entry itself is asked, without following a
    // link.
    if (e->d_type == DT_UNKNOWN) {
      struct stat st;
      isDir =
          ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    }
    if (isDir) {
      int child =
          ::openat(::dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      // A failure is recorded but the loop goes on, so that as much as possible is removed. If the
      // child could not be emptied, the unlinkat below fails as well.
      if (child < 0 || !clearFolderAt(child)) ok = false;
      if (::unlinkat(::dirfd(dir), e->d_name, AT_REMOVEDIR) != 0) ok = false;
    } else if (::unlinkat(::dirfd(dir), e->d_name, 0) != 0) {
      ok = false;
    }
  }
  ::closedir(dir);
  return ok;
}

// Consumes the descriptor as clearFolderAt does. Folders that cannot be opened add 0, so the total
// is then a lower figure rather than an error.
uint64_t treeSizeAt(int dirFd) {
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return 0;
  }
  uint64_t total = 0;
  int fd = ::dirfd(dir);
  while (struct dirent* e = ::readdir(dir)) {
    if (isDotName(e->d_name)) continue;
    unsigned char type = e->d_type;
    struct stat st;
    if (type == DT_DIR) {
      int child = ::openat(fd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) total += treeSizeAt(child);
      continue;
    }
    // Links, sockets and devices are skipped without a stat; an unknown type goes on to fstatat,
    // which may still show a file or a folder.
    if (type != DT_REG && type != DT_UNKNOWN) continue;
    if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode)) {
      total += static_cast<uint64_t>(st.st_size);
    } else if (S_ISDIR(st.st_mode)) {
      int child = ::openat(fd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) total += treeSizeAt(child);
    }
  }
  ::closedir(dir);
  return total;
}

void copyExtendedAttributes(int from, int to) {
  std::vector<char> names(4096);
  ssize_t n = ::flistxattr(from, names.data(), names.size());
  if (n <= 0) return;
  // The list is a run of NUL-terminated names. For "user.a" and "user.bc" n is 7 + 8 = 15, and i
  // takes the values 0 and 7 before the loop ends at 15.
  for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(strlen(names.data() + i)) + 1) {
    const char* name = names.data() + i;
    std::vector<char> value(65536);
    ssize_t len = ::fgetxattr(from, name, value.data(), value.size());
    if (len >= 0) ::fsetxattr(to, name, value.data(), static_cast<size_t>(len), 0);
  }
}

// Owner (best effort: only root may give files away) and access/modification times.
void copyOwnerAndTimes(int to, const struct stat& st) {
  if (::fchown(to, st.st_uid, st.st_gid) != 0) {
    // Not permitted for an ordinary user: the copy keeps the mover as its owner.
  }
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::futimens(to, times);
}

bool copyBytes(int from, int to, off_t size) {
  off_t done = 0;
  while (done < size) {
    // With a null offset sendfile advances the file position of `from` itself, so the fallback
    // below continues where it stopped: if 6 of 10 bytes went through, the first read starts at
    // byte 6.
    ssize_t n = ::sendfile(to, from, nullptr, static_cast<size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  if (done == size) return true;
  // sendfile refused (or the file grew/shrank): finish with plain reads and writes.
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    // write may accept fewer bytes than offered, so the rest of the buffer is offered again from
    // w.
    for (ssize_t w = 0; w < n;) {
      ssize_t m = ::write(to, buffer.data() + w, static_cast<size_t>(n - w));
      if (m < 0 && errno == EINTR) continue;
      if (m <= 0) return false;
      w += m;
    }
  }
}

bool copyFolderTree(const std::string& source, const std::string& target, mode_t mode) {
  // The folder stays writable for its owner while it is filled, even if the source mode is
  // read-only; the real mode is set last. An existing target makes mkdir fail, so nothing is
  // merged.
  if (::mkdir(target.c_str(), 0700) != 0) return false;
  DIR* dir = ::opendir(source.c_str());
  bool ok = dir != nullptr;
  while (ok) {
    struct dirent* e = ::readdir(dir);
    if (e == nullptr) break;
    if (isDotName(e->d_name)) continue;
    // The first failing entry ends the loop; copyHostTree then removes the whole partial target.
    ok = copyHostTree(source + "/" + e->d_name, target + "/" + e->d_name);
  }
  if (dir != nullptr) ::closedir(dir);
  int s = ::open(source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int t = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (s >= 0 && t >= 0 && ::fstat(s, &st) == 0) {
    copyExtendedAttributes(s, t);
    copyOwnerAndTimes(t, st);  // after the entries, whose creation touched the folder's times
  }
  if (s >= 0) ::close(s);
  if (t >= 0) ::close(t);
  ::chmod(target.c_str(), mode & 07777);
  return ok;
}

}  // namespace

bool removeHostTree(const std::string& hostName) {
  struct stat st;
  // A name that is already gone counts as success. lstat keeps a link from being followed, so the
  // link is unlinked and what it points to stays.
  if (::lstat(hostName.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlink(hostName.c_str()) == 0;
  int fd = ::open(hostName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // The result can be ignored: rmdir succeeds only on an empty folder and so decides the outcome.
  if (fd >= 0) clearFolderAt(fd);
  return ::rmdir(hostName.c_str()) == 0;
}

bool copyHostFile(const std::string& source, const std::string& target) {
  int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return false;
  struct stat st;
  if (::fstat(from, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(from);
    return false;
  }
  // O_EXCL enforces that an existing target is not replaced, and mode 0600 keeps the copy private
  // until its contents are complete.
  int to = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (to < 0) {
    ::close(from);
    return false;
  }
  bool ok = copyBytes(from, to, st.st_size);
  if (ok) {
    copyExtendedAttributes(from, to);
    copyOwnerAndTimes(to, st);
    // The mode follows the owner change, because chown can clear the set-user-ID and set-group-ID
    // bits.
    ok = ::fchmod(to, st.st_mode & 07777) == 0;
  }
  // close may report a delayed write error, so its result counts. It stands first in the
  // expression so that it runs even when ok is already false.
  ok = (::close(to) == 0) && ok;
  ::close(from);
  if (!ok) ::unlink(target.c_str());
  return ok;
}

bool copyHostTree(const std::string& source, const std::string& target) {
  struct stat st;
  // lstat makes a dangling link count as an existing target. Since the target was absent here, the
  // cleanup at the end removes only what this copy made.
  if (::lstat(target.c_str(), &st) == 0 || errno != ENOENT) return false;  // never replace
  if (::lstat(source.c_str(), &st) != 0) return false;
  bool ok;
  if (S_ISDIR(st.st_mode)) {
    ok = copyFolderTree(source, target, st.st_mode);
  } else if (S_ISLNK(st.st_mode)) {
    std::vector<char> link(st.st_size + 1);
    ssize_t n = ::readlink(source.c_str(), link.data(), link.size());
    // readlink adds no terminating NUL, so n sets the length of the string.
    ok = n >= 0 && ::symlink(std::string(link.data(), n).c_str(), target.c_str()) == 0;
  } else {
    ok = copyHostFile(source, target);
  }
  if (!ok) removeHostTree(target);
  return ok;
}

uint64_t hostTreeSize(const std::string& hostFolder) {
  // A link given as the starting folder is followed here, unlike links met below it.
  int fd = ::open(hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  return treeSizeAt(fd);
}

}  // namespace keldan::platform
