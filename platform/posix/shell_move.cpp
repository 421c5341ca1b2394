// The shell move on POSIX: a file or folder moves to a new full name or into an existing folder,
// merging folders and replacing files; rename(2) within one file system, copy-then-delete across
// file systems. Other file services are in files.cpp.
#include <dirent.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/posix/host_names.h"
#include "platform/posix/tree_ops.h"

namespace keldan::platform {

namespace {

// Results as the shell numbers them where it has a number; otherwise the errno value.
constexpr int kMoveSourceMissing = 2;
constexpr int kMoveSameFile = 0x71;
constexpr int kMoveIntoItself = 0x76;

std::string baseName(const std::string& host) { return host.substr(host.rfind('/') + 1); }

std::string parentFolder(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash == 0 ? "/" : host.substr(0, slash);
}

std::string childPath(const std::string& folder, const std::string& name) {
  return (folder == "/" ? "" : folder) + "/" + name;
}

// The child of `folder` called `name`, matching an existing entry ignoring ASCII case.
std::string existingChild(const std::string& folder, const std::string& name) {
  std::string exact = childPath(folder, name);
  struct stat st;
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  std::string other = findEntryIgnoringCase(folder, name);
  return other.empty() ? exact : childPath(folder, other);
}

// Creates the folder `host` and any missing parents; an existing folder costs one stat.
int makeFolders(const std::string& host) {
  struct stat st;
  if (::stat(host.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (host != "/") {
    if (int err = makeFolders(parentFolder(host)); err != 0) return err;
  }
  return (::mkdir(host.c_str(), 0777) == 0 || errno == EEXIST) ? 0 : errno;
}

// A file over an existing file on another file system: copy beside the target, then rename.
int replaceAcrossVolumes(const std::string& source, const std::string& target) {
  std::string scratch = target + ".~move";
  removeHostTree(scratch);
  if (!copyHostFile(source, scratch)) return EIO;
  if (::rename(scratch.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(scratch.c_str());
    return err;
  }
  return ::unlink(source.c_str()) == 0 ? 0 : errno;
}

int moveToFreshName(const std::string& source, const std::string& target) {
  if (::rename(source.c_str(), target.c_str()) == 0) return 0;
  if (errno != EXDEV) return errno;
  if (!copyHostTree(source, target)) return EIO;
  return removeHostTree(source) ? 0 : EIO;
}

int moveEntry(const std::string& source, const std::string& target);

// Merges the folder `source` into the existing folder `target`, entry by entry.
int mergeFolder(const std::string& source, const std::string& target) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(source.c_str());
  if (dir == nullptr) return errno;
  while (struct dirent* e = ::readdir(dir)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(dir);
  int result = 0;
  for (const auto& n : names) {
    int err = moveEntry(childPath(source, n), existingChild(target, n));
    if (err != 0) result = err;  // go on with the others, as the shell does
  }
  if (result == 0 && ::rmdir(source.c_str()) != 0) result = errno;
  return result;
}

int moveEntry(const std::string& source, const std::string& target) {
  struct stat from, to;
  if (::lstat(source.c_str(), &from) != 0) return kMoveSourceMissing;
  if (::lstat(target.c_str(), &to) != 0) return moveToFreshName(source, target);
  if (from.st_dev == to.st_dev && from.st_ino == to.st_ino) return kMoveSameFile;
  bool sourceIsFolder = S_ISDIR(from.st_mode), targetIsFolder = S_ISDIR(to.st_mode);
  if (sourceIsFolder && targetIsFolder) return mergeFolder(source, target);
  if (sourceIsFolder || targetIsFolder) return EISDIR;  // a file and a folder of one name
  if (::rename(source.c_str(), target.c_str()) == 0) return 0;
  return errno == EXDEV ? replaceAcrossVolumes(source, target) : errno;
}

}  // namespace

int shellMoveOperation(const std::string& source, const std::string& target) {
  std::string from = hostPath(source), to = hostPath(target);
  struct stat st;
  if (from.empty() || ::lstat(from.c_str(), &st) != 0) return kMoveSourceMissing;
  if (to.empty()) return ENOENT;
  if (::stat(to.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (to == from) return kMoveSameFile;
    to = existingChild(to, baseName(from));
  }
  if (to == from) return kMoveSameFile;
  if (to.compare(0, from.size() + 1, from + "/") == 0) return kMoveIntoItself;
  if (int err = makeFolders(parentFolder(to)); err != 0) return err;
  return moveEntry(from, to);
}

}  // namespace keldan::platform
