// The one rule every change a build makes to files obeys: nothing outside the workspace is
// changed, and nothing is reached through a link inside it. The file helpers (fileops.h and the
// journaled changes of journaled_ops.h) ask it before each change and refuse the change (their
// failure value) when it says no; the access-rights repair asks it for its tree.
//
// The rule, for a path while a workspace root is guarded:
//   - the path is taken as the platform takes it (a relative one against the current folder,
//     "." and ".." folded) and must be the root or lie below it;
//   - every folder on its way below the root must be a real folder of the root's volume: no
//     symbolic link, junction, other reparse point or mount point (platform/inside_root.h);
//   - its last component may itself be a link. A change that acts on the entry itself (moving it,
//     deleting it, its attributes) then acts on the link, never on its target; one that would
//     write or read through it (a copy from or onto it, a rewrite, a new folder, a move into or
//     onto it) is refused.
// The root itself may be reached through links: it is the workspace the user named.
//
// It decides only and never touches a file; the root is the process's, set by the main window at
// start-up for its lifetime (the file helpers reach it as they reach the running journal).
// Without a guarded root nothing is checked.
#pragma once
#include <string>

namespace keldan {

// What a change does at a link that stands under the path's last component.
enum class AtLink {
  ActOnLink,  // the change moves, deletes or leaves the link itself
  Refuse,     // the change would go through the link: refused
};

// Guards `workRoot` (Windows form, trailing backslash allowed) from now on; "" guards nothing.
void guardWorkspace(const std::string& workRoot);
// The guarded root, "" for none.
std::string guardedWorkspace();

// True when the rule lets a change of `path` go ahead (always, when no root is guarded).
bool changeStaysInWorkspace(const std::string& path, AtLink atLink);

// The part of `path` below `root` ("\"-separated, folded; "" for the root itself); false when the
// path is not the root or below it. A relative path is taken against `currentFolder`.
bool pathBelowRoot(const std::string& root, const std::string& path,
                   const std::string& currentFolder, std::string& relative);

}  // namespace keldan
