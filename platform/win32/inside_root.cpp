// Resolving a path below a root on Windows without passing a reparse point: each component is
// looked up with FindFirstFileW (which gives its long name, so a short alias is spelled out) and
// its attributes are examined; a junction, a symbolic link, a volume mount point or any other
// reparse point on the way leaves the root.
#include "platform/inside_root.h"

#include <windows.h>

#include <vector>

#include "platform/win32/wide.h"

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

// Names that name no entry below a folder on Windows: empty, "." and "..", a stream (":") and
// wildcards, which FindFirstFileW would expand.
bool isBadComponent(const std::string& part) {
  return part.empty() || part == "." || part == ".." ||
         part.find_first_of(":*?<>\"") != std::string::npos;
}

EntryKind kindOf(DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::Other;
  return EntryKind::File;
}

void appendSpelled(std::string& spelled, const std::string& name) {
  spelled += (spelled.empty() ? "" : "\\") + name;
}

}  // namespace

RootedPath resolveInsideRoot(const std::string& root, const std::string& relative) {
  RootedPath out;
  const std::vector<std::string> parts = splitComponents(relative);
  for (const std::string& part : parts) {
    if (isBadComponent(part)) {
      out.leaves = Leaves::BadComponent;
      return out;
    }
  }
  const std::wstring wideRoot = withoutTrailingSeparator(widePath(root));
  const DWORD rootAttributes =
      wideRoot.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(wideRoot.c_str());
  if (rootAttributes == INVALID_FILE_ATTRIBUTES || !(rootAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    out.leaves = Leaves::RootNotFolder;
    return out;
  }
  std::wstring folder = wideRoot;
  out.kind = EntryKind::Folder;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    WIN32_FIND_DATAW found;
    HANDLE search = out.kind == EntryKind::Folder
                        ? ::FindFirstFileW(childOf(folder, toWide(parts[i])).c_str(), &found)
                        : INVALID_HANDLE_VALUE;
    if (search == INVALID_HANDLE_VALUE) {
      out.kind = EntryKind::Missing;
      for (size_t j = i; j < parts.size(); ++j) appendSpelled(out.spelled, parts[j]);
      return out;
    }
    ::FindClose(search);
    appendSpelled(out.spelled, fromWide(found.cFileName));
    folder = childOf(folder, found.cFileName);
    out.kind = kindOf(found.dwFileAttributes);
    if (out.kind == EntryKind::Link && !last) {
      out.leaves = Leaves::ThroughLink;
      return out;
    }
  }
  return out;
}

}  // namespace keldan::platform
