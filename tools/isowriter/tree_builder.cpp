// The image's folder tree from host folders (see tree_builder.h).
#include "tools/isowriter/tree_builder.h"

#include <algorithm>
#include <vector>

#include "tools/isowriter/host_files.h"
#include "tools/isowriter/iso_time.h"
#include "tools/isowriter/layout.h"

namespace keldan::iso {
namespace {

// Fills one ImageInput with nodes that refer to each other by index; node 0, the root, must
// already exist. addFolderContents and addEntry lead into walk, which hands each listed entry back
// to addEntry, so the recursion runs through those two. A new file gets a node and a FileData
// entry, tied by the node's data index. addEntry and folderAt look a name up with child before
// adding it, which keeps names within a folder unique. finish reorders child lists only, so node
// indices stay valid.
std::vector<std::string> pathParts(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

Stamp TimeRule::of(int64_t seconds) const {
  Stamp s;
  s.seconds = stamp ? *stamp : seconds;
  // Taken at the stamped moment when there is a stamp, so all stamped entries share one offset.
  s.offsetMinutes = utc ? 0 : localOffsetMinutes(s.seconds);
  return s;
}

TreeBuilder::TreeBuilder(ImageInput& input, const TimeRule& time, bool includeHidden)
    : input_(input), time_(time), includeHidden_(includeHidden) {}

size_t TreeBuilder::child(size_t folder, const std::string& name) const {
  for (size_t c : input_.nodes[folder].children)
    if (input_.nodes[c].name == name) return c;
  return kNoData;
}

size_t TreeBuilder::addNode(size_t folder, const std::string& name, bool isFolder, int64_t mtime) {
  Node node;
  node.name = name;
  node.ansiName = ansiName(name);
  node.folder = isFolder;
  node.parent = folder;
  node.time = time_.of(mtime);
  input_.nodes.push_back(node);
  size_t index = input_.nodes.size() - 1;
  input_.nodes[folder].children.push_back(index);
  return index;
}

bool TreeBuilder::addEntry(size_t folder, const std::string& name, const std::string& hostPath,
                           std::string& error) {
  HostEntry entry;
  if (!statPath(hostPath, entry, error)) return false;
  size_t existing = child(folder, name);
  // Only a folder onto a folder merges, and the node keeps its first time; a file meeting a file
  // or a folder is refused.
  if (existing != kNoData && !(entry.folder && input_.nodes[existing].folder)) {
    error = hostPath + " and an earlier entry have the same name " + nodePath(input_, existing);
    return false;
  }
  if (!entry.folder) {
    size_t node = addNode(folder, name, false, entry.mtime);
    input_.files.push_back(FileData{hostPath, entry.size, false, false});
    input_.nodes[node].data = input_.files.size() - 1;
    return true;
  }
  // A folder met again below itself (a mount of one of its parents): taken once.
  if (!entry.identity.empty() && openFolders_.count(entry.identity)) return true;
  size_t node = existing != kNoData ? existing : addNode(folder, name, true, entry.mtime);
  return walk(node, hostPath, error);
}

bool TreeBuilder::walk(size_t folder, const std::string& hostPath, std::string& error) {
  HostEntry self;
  if (!statPath(hostPath, self, error)) return false;
  if (!self.identity.empty()) openFolders_.insert(self.identity);
  std::vector<HostEntry> entries;
  bool ok = listFolder(hostPath, entries, error);
  // finish does not reorder input_.files, so this order settles the file numbering, and with it
  // which of several identical files counts as the first.
  std::sort(entries.begin(), entries.end(),
            [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
  for (size_t i = 0; ok && i < entries.size(); ++i) {
    if (entries[i].hidden && !includeHidden_) continue;
    ok = addEntry(folder, entries[i].name, hostPath + "/" + entries[i].name, error);
  }
  // Reached after a failure too. Once closed, the same folder may be taken again elsewhere; only
  // nesting inside itself is skipped.
  if (!self.identity.empty()) openFolders_.erase(self.identity);
  return ok;
}

bool TreeBuilder::addFolderContents(size_t folder, const std::string& hostPath,
                                    std::string& error) {
  HostEntry entry;
  const bool found = statPath(hostPath, entry, error);
  // Compares message text: if statPath worded a missing path differently, its own message would go
  // back instead of the one below.
  if (!found && error != hostPath + " does not exist") return false;  // a link, or unreadable
  if (!found || !entry.folder) {
    error = "the source folder " + hostPath + " does not exist";
    return false;
  }
  if (folder == 0) input_.nodes[0].time = time_.of(entry.mtime);
  return walk(folder, hostPath, error);
}

size_t TreeBuilder::folderAt(const std::string& path) {
  size_t folder = 0;
  for (const std::string& part : pathParts(path)) {
    size_t next = child(folder, part);
    if (next == kNoData) next = addNode(folder, part, true, input_.volumeTime.seconds);
    // Below a newly made folder every further part is new as well, so a file can only be met
    // before anything was added.
    if (!input_.nodes[next].folder) return kNoData;
    folder = next;
  }
  return folder;
}

size_t TreeBuilder::find(const std::string& path) const {
  size_t node = 0;
  for (const std::string& part : pathParts(path)) {
    if (!input_.nodes[node].folder) return kNoData;
    node = child(node, part);
    if (node == kNoData) return kNoData;
  }
  return node;
}

void TreeBuilder::finish() {
  for (Node& node : input_.nodes) {
    std::sort(node.children.begin(), node.children.end(),
              [&](size_t a, size_t b) { return input_.nodes[a].name < input_.nodes[b].name; });
  }
}

}  // namespace keldan::iso
