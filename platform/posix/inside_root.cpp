// Resolving a path below a root on POSIX without passing a link or a mount point: each component
// is found as hostPath finds it (exactly, else ignoring ASCII case) and examined with lstat and,
// where the system has it, statx's mount-root attribute.
#include "platform/inside_root.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <vector>

#include "platform/paths.h"
#include "platform/posix/host_names.h"

namespace keldan::platform {

namespace {

std::vector<std::string> splitComponents(const std::string& relative) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : relative) {
    if (c == '\\' || c == '/') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

bool isMountRoot(const std::string& host) {
#if defined(STATX_ATTR_MOUNT_ROOT)
  struct statx sx;
  if (::statx(AT_FDCWD, host.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0 &&
      (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
    return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#endif
  (void)host;
  return false;
}

EntryKind kindOf(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return EntryKind::Link;
  if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
  if (S_ISREG(st.st_mode)) return EntryKind::File;
  return EntryKind::Other;
}

void appendSpelled(std::string& spelled, const std::string& name) {
  spelled += (spelled.empty() ? "" : "\\") + name;
}

}  // namespace

RootedPath resolveInsideRoot(const std::string& root, const std::string& relative) {
  RootedPath out;
  const std::vector<std::string> parts = splitComponents(relative);
  for (const std::string& part : parts) {
    if (part.empty() || part == "." || part == "..") {
      out.leaves = Leaves::BadComponent;
      return out;
    }
  }
  const std::string hostRoot = hostPath(root);
  struct stat rootStat;
  if (hostRoot.empty() || ::stat(hostRoot.c_str(), &rootStat) != 0 || !S_ISDIR(rootStat.st_mode)) {
    out.leaves = Leaves::RootNotFolder;
    return out;
  }
  std::string folder = hostRoot == "/" ? "" : hostRoot;
  out.kind = EntryKind::Folder;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    if (out.kind != EntryKind::Folder) {  // a file, or nothing, on the way: the path is missing
      for (size_t j = i; j < parts.size(); ++j) appendSpelled(out.spelled, parts[j]);
      out.kind = EntryKind::Missing;
      return out;
    }
    std::string name = parts[i];
    struct stat st;
    if (::lstat((folder + "/" + name).c_str(), &st) != 0) {
      const std::string other = findEntryIgnoringCase(folder.empty() ? "/" : folder, name);
      if (other.empty() || ::lstat((folder + "/" + other).c_str(), &st) != 0) {
        out.kind = EntryKind::Missing;
        for (size_t j = i; j < parts.size(); ++j) appendSpelled(out.spelled, parts[j]);
        return out;
      }
      name = other;
    }
    appendSpelled(out.spelled, name);
    folder += "/" + name;
    out.kind = kindOf(st);
    if (out.kind == EntryKind::Link && !last) {
      out.leaves = Leaves::ThroughLink;
      return out;
    }
    // A mount's root is the other volume's folder, even as the last component.
    if (out.kind == EntryKind::Folder && (st.st_dev != rootStat.st_dev || isMountRoot(folder))) {
      out.leaves = Leaves::ThroughMountPoint;
      return out;
    }
  }
  return out;
}

}  // namespace keldan::platform
