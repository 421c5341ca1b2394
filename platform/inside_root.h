// Whether a path below a folder stays below it on the disk: each component is looked up as the
// files service looks it up (exactly, else ignoring ASCII case; on Windows as the file system
// does), and every folder on the way must be a real folder of the root's volume. A symbolic
// link, a junction or another reparse point, or a mount point (POSIX: another device, or the root
// of a mount, bind mounts included) on the way means the path leaves the root.
//
// The last component is not passed through: when it is itself a link the answer says so (kind
// Link) and the caller decides (act on the link itself, or refuse). A mount point there still
// leaves: its folder is the other volume's. The service reads only; the
// names of the components are the caller's business (it refuses only empty, "." and ".."
// components, which would not name an entry below the root).
#pragma once
#include <string>

namespace keldan::platform {

enum class EntryKind {
  Missing,  // the path, or a folder on its way, does not exist
  File,
  Folder,
  Link,   // a symbolic link, junction or other reparse point (not followed)
  Other,  // a device, pipe or socket
};

enum class Leaves {
  No,
  ThroughLink,        // a folder on the way is a link, junction or reparse point
  ThroughMountPoint,  // a folder on the way is another volume or a mount's root
  RootNotFolder,      // the root itself names no folder
  BadComponent,       // an empty, "." or ".." component (on Windows also one with ":" or a
                      // wildcard, which names no entry there)
};

struct RootedPath {
  Leaves leaves = Leaves::No;
  EntryKind kind = EntryKind::Missing;  // what the whole path names (when it does not leave)
  // The relative path ("\"-separated) with each existing component spelled as on the disk and
  // the rest as given; when the path leaves, the part up to the component where it leaves.
  std::string spelled;
  bool inside() const { return leaves == Leaves::No; }
};

// root: a Windows-form folder path (a trailing "\" is allowed); relative: components separated
// by "\" or "/", without a leading separator. The root itself may be reached through links.
RootedPath resolveInsideRoot(const std::string& root, const std::string& relative);

}  // namespace keldan::platform
