// Files and folders by Windows-form path on POSIX: existence tests, delete, folder creation and
// removal, copy and the plain move that never replaces, whole-file reads and writes, tree size.
// The shell move lives in shell_move.cpp and the attributes in attributes.cpp.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/paths.h"
#include "platform/posix/tree_ops.h"

namespace keldan::platform {

// Sizes and times of files of 2 GiB and more, and dates after 2038, on a 32-bit build too (the
// build's _FILE_OFFSET_BITS=64 and _TIME_BITS=64).
static_assert(sizeof(off_t) >= 8, "file offsets must be 64-bit (_FILE_OFFSET_BITS=64)");
static_assert(sizeof(time_t) >= 8, "times must be 64-bit (_TIME_BITS=64)");

namespace {

// stat follows links, so a link whose target is gone counts as missing in the three tests built on
// this. A path without a host form fails too.
bool statHost(const std::string& path, struct stat& st) {
  std::string host = hostPath(path);
  return !host.empty() && ::stat(host.c_str(), &st) == 0;
}

// One write bit is enough: mode 0444 gives false, 0200 gives true. It reads the mode alone, not
// whether this process may write.
bool hasWriteBits(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

// rename(2) that never replaces: RENAME_NOREPLACE where the file system has it.
int renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two errors mean the flag is not supported here, so the check and plain rename below take
  // over. Other errors go back as they are; moveFilePlain relies on seeing EXDEV.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat st;
  // lstat, so that a dangling link at the target also counts as an existing entry.
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

// Whatever is not a folder counts as a file, a device or a pipe included.
bool fileExists(const std::string& path) {
  struct stat st;
  return statHost(path, st) && !S_ISDIR(st.st_mode);
}

bool folderExists(const std::string& path) {
  struct stat st;
  return statHost(path, st) && S_ISDIR(st.st_mode);
}

bool pathExists(const std::string& path) {
  struct stat st;
  return statHost(path, st);
}

bool deleteFile(const std::string& path) {
  std::string host = hostPath(path);
  struct stat st;
  // lstat examines the link itself: a link to a folder passes this test and is unlinked, while its
  // target stays.
  if (host.empty() || ::lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  // unlink asks for write permission on the folder, not on the file, so without this test a file
  // of mode 0444 would be deleted.
  if (S_ISREG(st.st_mode) && !hasWriteBits(st.st_mode)) return false;  // read-only, as on Windows
  return ::unlink(host.c_str()) == 0;
}

bool createFolders(const std::string& path) {
  std::string host = hostPath(path);
  if (host.empty()) return false;
  // The search starts at 1 to skip the leading slash. "/a/b" gives "/a", then, with npos, the
  // whole path, and the loop ends.
  for (size_t slash = host.find('/', 1);; slash = host.find('/', slash + 1)) {
    std::string prefix = host.substr(0, slash);
    if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // EEXIST above may also come from a file of that name, so the end result must be confirmed as a
  // folder.
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool removeFolderTree(const std::string& path) {
  std::string host = hostPath(path);
  struct stat st;
  // A tree that is already absent counts as removed.
  if (host.empty() || ::lstat(host.c_str(), &st) != 0) return true;
  if (!S_ISDIR(st.st_mode)) return false;
  return removeHostTree(host);
}

bool removeEmptyFolder(const std::string& path) {
  std::string host = hostPath(path);
  struct stat st;
  if (host.empty() || ::lstat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // rmdir refuses a folder that still has entries, so no content is lost here.
  return ::rmdir(host.c_str()) == 0;
}

// Names come in the order readdir gives them, unsorted. An empty result can mean an empty folder
// or one that could not be opened.
std::vector<std::string> folderEntries(const std::string& path) {
  std::vector<std::string> names;
  std::string host = hostPath(path);
  DIR* dir = host.empty() ? nullptr : ::opendir(host.c_str());
  if (!dir) return names;
  while (const struct dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

bool copyFileNoOverwrite(const std::string& source, const std::string& target) {
  std::string from = hostPath(source), to = hostPath(target);
  return !from.empty() && !to.empty() && copyHostFile(from, to);
}

bool moveFilePlain(const std::string& source, const std::string& target) {
  std::string from = hostPath(source), to = hostPath(target);
  if (from.empty() || to.empty()) return false;
  // Taken before the rename because the EXDEV branch needs to know whether the source is a folder.
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) return false;
  int err = renameNoReplace(from, to);
  if (err == 0) return true;
  // MoveFile copies a file to another volume; a folder cannot move across volumes.
  if (err != EXDEV || S_ISDIR(st.st_mode)) return false;
  if (!copyHostFile(from, to)) return false;
  // The source goes only after the copy succeeded. If it cannot be removed, the copy is taken
  // back, so a failed move does not leave two files.
  if (::unlink(from.c_str()) == 0) return true;
  ::unlink(to.c_str());
  return false;
}

namespace {

// Reads at most `limit` bytes of a file (the whole file when limit is SIZE_MAX); false for a
// missing path, a folder or a read error.
bool readUpTo(const std::string& path, size_t limit, std::string& bytes) {
  std::string host = hostPath(path);
  int fd = host.empty() ? -1 : ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string out;
  // The size is only a hint for the allocation; the loop reads until the limit or the end, since
  // files such as those in /proc report 0.
  out.reserve(std::min(limit, static_cast<size_t>(st.st_size)));
  char buffer[65536];
  bool ok = true;
  while (out.size() < limit) {
    // The request shrinks near the limit: for 100000 bytes, full reads ask for 65536 and then
    // 34464.
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - out.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  // The caller's string changes only on success; after a read error it keeps its old content.
  if (ok) bytes.swap(out);
  return ok;
}

}  // namespace

// A file shorter than count still succeeds, with fewer bytes.
bool readFileHead(const std::string& path, size_t count, std::string& bytes) {
  return readUpTo(path, count, bytes);
}

bool readFileBytes(const std::string& path, std::string& bytes) {
  return readUpTo(path, SIZE_MAX, bytes);
}

namespace {

// write may take just part of the data, so the loop resumes at `done`. A result of 0 counts as
// failure, which prevents an endless loop.
bool writeAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The bytes into a fresh file that is on the disk when this returns true.
bool writeDurably(const std::string& host, const std::string& bytes, bool executable) {
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, executable ? 0777 : 0666);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes);
  if (ok && executable) {
    struct stat st;
    // The mode given to open is cut by the umask and ignored for an existing file, so the execute
    // bits are added here: 0644 becomes 0755.
    ok = ::fstat(fd, &st) == 0 && ::fchmod(fd, st.st_mode | S_IXUSR | S_IXGRP | S_IXOTH) == 0;
  }
  ok = ok && ::fdatasync(fd) == 0;
  // close comes first in the expression so that it runs even when an earlier step failed.
  return (::close(fd) == 0) && ok;
}

}  // namespace

bool writeFileBytes(const std::string& path, const std::string& bytes, bool executable) {
  std::string host = hostPath(path);
  if (host.empty()) return false;
  // Read before the rename, which puts a new file in place of the one carrying these attributes.
  const uint32_t kept = getAttributes(path) & (kAttrHidden | kAttrSystem);
  const std::string pending = host + kPendingWriteSuffix;
  // The pending file lies beside the target, so the rename stays in one file system and readers
  // see either the old content or the new, not a part.
  if (!writeDurably(pending, bytes, executable) || ::rename(pending.c_str(), host.c_str()) != 0) {
    ::unlink(pending.c_str());
    return false;
  }
  if (kept != 0) setAttributes(path, kept);
  return true;
}

bool appendFileDurable(const std::string& path, const std::string& bytes) {
  std::string host = hostPath(path);
  int fd =
      host.empty() ? -1 : ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::fdatasync(fd) == 0;
  return (::close(fd) == 0) && ok;
}

// Unlike appendFileDurable, success here means the system took the bytes, which may not be on the
// disk yet; syncFileToDisk can follow.
bool appendFileBytes(const std::string& path, const std::string& bytes) {
  std::string host = hostPath(path);
  int fd =
      host.empty() ? -1 : ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes);
  return (::close(fd) == 0) && ok;
}

// The flush concerns the file, not the descriptor, so it covers data written earlier through other
// descriptors.
bool syncFileToDisk(const std::string& path) {
  std::string host = hostPath(path);
  int fd = host.empty() ? -1 : ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fdatasync(fd) == 0;
  return (::close(fd) == 0) && ok;
}

uint64_t folderTreeSize(const std::string& path) {
  std::string host = hostPath(path);
  return host.empty() ? 0 : hostTreeSize(host);
}

}  // namespace keldan::platform
