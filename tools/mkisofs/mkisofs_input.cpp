// An image input from mkisofs's options (see mkisofs_input.h).
#include "tools/mkisofs/mkisofs_input.h"

#include <cstdlib>

#include "tools/isowriter/host_files.h"
#include "tools/isowriter/layout.h"
#include "tools/isowriter/tree_builder.h"
#include "tools/mkisofs/glob_match.h"

namespace keldan::tools {
namespace {

// Builds the image writer's input from a parsed request. mkisofsInput() fills in the volume
// settings and name rules, then merges the path specs into a tree whose nodes are addressed by
// index. Boot images are looked up in that tree, so the path specs must come first, and the
// catalog is added only when there are boot entries. Hiding patterns run last, so they also see
// the catalog's node.
iso::NameRules nameRules(const MkisofsRequest& r) {
  iso::NameRules rules;
  // -l lengthens names at level 1 without raising the level itself, so multi-extent files, which
  // mkisofsInput() allows from level 3, stay off.
  if (r.isoLevel >= 2 || r.allow31) {
    rules.eightThree = false;
    rules.maxLength = 31;
  }
  // Comes after the 31-character rule to override it. The options below only loosen rules further,
  // so none undoes a level 4 setting.
  if (r.isoLevel == 4) {
    rules.maxLength = 207;
    rules.version = false;
    rules.forceDot = false;
    rules.relaxed = true;
    rules.multiDot = true;
  }
  if (r.omitVersion) rules.version = false;
  if (r.omitPeriod) rules.forceDot = false;
  if (r.relaxed) rules.relaxed = true;
  if (r.lowerCase) rules.keepLowerCase = true;
  if (r.multiDot) rules.multiDot = true;
  return rules;
}

int64_t volumeSeconds() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  char* end = nullptr;
  long long value = epoch ? std::strtoll(epoch, &end, 10) : 0;
  // An unset, empty, negative or partly numeric value ("12x") falls back to the clock. `epoch`
  // must be tested first, since `end` is still null when the variable is unset.
  if (epoch && *epoch && *end == '\0' && value >= 0) return value;
  return iso::hostClockSeconds();
}

// Only leading slashes go: "/boot/a" becomes "boot/a", and a path of slashes alone becomes "".
std::string trimSlashes(const std::string& path) {
  size_t start = path.find_first_not_of('/');
  return start == std::string::npos ? "" : path.substr(start);
}

// Trailing separators are dropped first, so "dir/sub/" gives "sub"; both kinds of slash separate.
std::string baseName(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
    trimmed.pop_back();
  size_t slash = trimmed.find_last_of("/\\");
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string parentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

bool addPathSpec(const PathSpec& p, iso::TreeBuilder& tree, std::string& error) {
  std::string host = iso::resolvePath(p.hostPath);
  iso::HostEntry entry;
  std::string ignored;
  if (host.empty() || !iso::statPath(host, entry, ignored)) {
    error = "mkisofs: No such file or directory. Invalid node - '" + p.hostPath + "'.\n";
    return false;
  }
  std::string target = trimSlashes(p.imagePath);
  // "docs/=src" puts the contents of folder src into docs, and "docs/=a.txt" makes docs/a.txt.
  // "docs/b.txt=a.txt" renames the file, and "docs=src" adds src as an entry named docs. The empty
  // test must precede back(), which is undefined on an empty string.
  bool intoFolder = p.imagePath.empty() || p.imagePath.back() == '/' || target.empty();
  std::string folderPath = intoFolder ? target : parentOf(target);
  size_t folder = tree.folderAt(folderPath);
  if (folder == iso::kNoData) {
    error = "mkisofs: the graft point " + p.imagePath + " runs through a file\n";
    return false;
  }
  bool ok =
      intoFolder && entry.folder
          ? tree.addFolderContents(folder, host, error)
          : tree.addEntry(folder, intoFolder ? baseName(host) : baseName(target), host, error);
  if (!ok) error = "mkisofs: " + error + "\n";
  return ok;
}

// A pattern may match the bare name, the image path with or without its first character, or the
// host path. `path` must not be empty, since substr(1) would throw.
bool matchesAny(const std::vector<std::string>& globs, const std::string& name,
                const std::string& path, const std::string& hostPath) {
  for (const std::string& glob : globs) {
    if (globMatches(glob, name) || globMatches(glob, path) || globMatches(glob, path.substr(1)) ||
        (!hostPath.empty() && globMatches(glob, hostPath)))
      return true;
  }
  return false;
}

void applyHiding(const MkisofsRequest& r, iso::ImageInput& input) {
  // Node 0 exists before any path spec is added; skipping it keeps every pattern away from it.
  for (size_t i = 1; i < input.nodes.size(); ++i) {
    iso::Node& node = input.nodes[i];
    std::string path = iso::nodePath(input, i);
    std::string host = node.data != iso::kNoData ? input.files[node.data].hostPath : "";
    // The two hide flags keep a value set earlier, while existenceBit is replaced by the match
    // alone.
    node.hideIso = node.hideIso || matchesAny(r.hide, node.name, path, host);
    node.existenceBit = matchesAny(r.hidden, node.name, path, host);
    node.hideJoliet = node.hideJoliet || matchesAny(r.hideJoliet, node.name, path, host);
  }
}

bool addCatalog(const MkisofsRequest& r, iso::ImageInput& input, iso::TreeBuilder& tree,
                const iso::TimeRule& time, std::string& error) {
  size_t data = iso::bootCatalogData(input);
  if (r.catalog.empty()) return true;  // a catalog that is no file of the tree
  std::string path = trimSlashes(r.catalog);
  size_t folder = tree.folderAt(parentOf(path));
  // Refuses a path of slashes only, a parent that runs through a file, and a name already taken in
  // the tree.
  if (path.empty() || folder == iso::kNoData || tree.find(path) != iso::kNoData) {
    error = "mkisofs: the boot catalog cannot be put at " + r.catalog + "\n";
    return false;
  }
  iso::Node node;
  node.name = baseName(path);
  node.ansiName = iso::ansiName(node.name);
  node.parent = folder;
  node.data = data;
  node.time = time.of(input.volumeTime.seconds);
  // push_back may move the nodes, so the folder is reached by index afterwards. Both links are
  // needed: parent in the new node, and its index among the folder's children.
  input.nodes.push_back(node);
  input.nodes[folder].children.push_back(input.nodes.size() - 1);
  return true;
}

bool addBootEntries(const MkisofsRequest& r, iso::ImageInput& input, iso::TreeBuilder& tree,
                    std::string& error) {
  for (const MkisofsBoot& b : r.boot) {
    size_t node = tree.find(trimSlashes(b.image));
    // The order matters: a missing node or a folder is ruled out before its data index is used on
    // input.files.
    if (node == iso::kNoData || input.nodes[node].folder ||
        input.files[input.nodes[node].data].size == 0) {
      error = "mkisofs: Uh oh, I cant find the boot image '" + b.image + "' !\n";
      return false;
    }
    size_t data = input.nodes[node].data;
    if (b.infoTable) input.files[data].bootInfoTable = true;
    iso::BootEntry entry;
    // An explicit platform wins even over -e; without one, -e gives 0xEF and -b gives 0x00.
    entry.platformId = static_cast<uint8_t>(b.platform >= 0 ? b.platform : b.efi ? 0xEF : 0x00);
    entry.data = data;
    entry.loadSectors = b.loadSectors > 0 ? static_cast<uint16_t>(b.loadSectors)
                                          : iso::wholeFileLoadSectors(input.files[data].size);
    input.boot.push_back(entry);
  }
  return true;
}

}  // namespace

bool mkisofsInput(const MkisofsRequest& r, iso::ImageInput& input, std::string& error) {
  input = iso::newImageInput();
  // The cut to 32 comes after the conversion, so it counts converted bytes; the UTF-8 form keeps
  // the whole text.
  input.volumeId = iso::ansiName(r.volumeId).substr(0, 32);
  input.volumeIdUtf8 = r.volumeId;
  input.names = nameRules(r);
  input.joliet = r.joliet;
  input.jolietMaxChars = r.jolietLong ? 103 : 64;
  input.multiExtent = r.isoLevel >= 3;
  iso::TimeRule time;
  time.utc = true;
  input.volumeTime = time.of(volumeSeconds());
  input.nodes[0].time = input.volumeTime;
  iso::TreeBuilder tree(input, time, true);
  for (const PathSpec& p : r.paths)
    if (!addPathSpec(p, tree, error)) return false;
  if (!addBootEntries(r, input, tree, error)) return false;
  if (!input.boot.empty() && !addCatalog(r, input, tree, time, error)) return false;
  tree.finish();
  applyHiding(r, input);
  return true;
}

std::vector<std::string> bootReport(const iso::ImageInput& input) {
  std::vector<std::string> lines;
  for (const iso::BootEntry& e : input.boot)
    lines.push_back("Size of boot image is " + std::to_string(e.loadSectors) +
                    " sectors -> No emulation");
  return lines;
}

}  // namespace keldan::tools
