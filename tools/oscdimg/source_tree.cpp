// Walk of the source folder into the libisofs tree (see source_tree.h).
#include "tools/oscdimg/source_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#include "tools/oscdimg/content_groups.h"

namespace keldan::tools {
namespace {

// Adds a host folder to a libisofs tree in two passes. The walk creates folders at once but only
// queues regular files, in files_ and contents_; addFiles then adds them, when the paths and sizes
// of the whole tree are known and duplicates can be matched across folders. The two lists share
// their index, so they must grow together. walkRoot has to run before addFiles, and both stop at
// the first failure with a reason in error.
struct PendingFile {
  IsoDir* parent;
  std::string isoName;
  struct stat info;
};

class TreeWalker {
 public:
  TreeWalker(IsoImage* image, const TreeOptions& options) : image_(image), options_(options) {}

  bool walkRoot(const std::string& hostRoot, const struct stat& info, IsoDir* root,
                std::string& error);
  bool addFiles(std::string& error);

 private:
  bool walk(const std::string& hostDir, IsoDir* isoDir, std::string& error);
  bool addEntry(const std::string& hostPath, const std::string& name, IsoDir* isoDir,
                std::string& error);
  void setTimes(IsoNode* node, const struct stat& info) const;

  IsoImage* image_;
  // Held by reference, so the options have to outlive the walker.
  const TreeOptions& options_;
  std::set<std::pair<dev_t, ino_t>> openFolders_;  // the folders being walked, against link loops
  std::vector<PendingFile> files_;
  std::vector<ContentFile> contents_;
};

bool isHidden(const std::string& hostPath) {
  return (platform::getAttributes(hostPath) & platform::kAttrHidden) != 0;
}

std::vector<std::string> sortedNames(DIR* dir) {
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  // readdir promises no order; sorting makes the order in which entries are added repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

void TreeWalker::setTimes(IsoNode* node, const struct stat& info) const {
  if (options_.timeStamp) {
    time_t stamp = static_cast<time_t>(*options_.timeStamp);
    iso_node_set_mtime(node, stamp);
    iso_node_set_atime(node, stamp);
    iso_node_set_ctime(node, stamp);
    return;
  }
  iso_node_set_mtime(node, info.st_mtime);
  iso_node_set_atime(node, info.st_atime);
  iso_node_set_ctime(node, info.st_ctime);
}

bool TreeWalker::walkRoot(const std::string& hostRoot, const struct stat& info, IsoDir* root,
                          std::string& error) {
  // The root is entered too, so that a link inside the tree that leads back to it is skipped.
  openFolders_.insert(std::make_pair(info.st_dev, info.st_ino));
  setTimes(reinterpret_cast<IsoNode*>(root), info);
  return walk(hostRoot, root, error);
}

bool TreeWalker::walk(const std::string& hostDir, IsoDir* isoDir, std::string& error) {
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) {
    error = "cannot read the folder " + hostDir + ": " + std::strerror(errno);
    return false;
  }
  std::vector<std::string> names = sortedNames(dir);
  // Closed before the recursion, so a deep tree does not hold one open handle per level.
  closedir(dir);
  for (const std::string& name : names) {
    if (!addEntry(hostDir + "/" + name, name, isoDir, error)) return false;
  }
  return true;
}

bool TreeWalker::addEntry(const std::string& hostPath, const std::string& name, IsoDir* isoDir,
                          std::string& error) {
  struct stat info;
  // stat follows links, so type, size and times are those of the target, and a link whose target
  // is missing ends the walk with an error. This comes before the hidden test, so hidden entries
  // must pass it too.
  if (stat(hostPath.c_str(), &info) != 0) {
    error = "cannot read " + hostPath + ": " + std::strerror(errno);
    return false;
  }
  if (!options_.includeHidden && isHidden(hostPath)) return true;
  std::string isoName = platform::utf8ToCp936(name);
  if (S_ISREG(info.st_mode)) {
    files_.push_back(PendingFile{isoDir, isoName, info});
    contents_.push_back(ContentFile{hostPath, static_cast<uint64_t>(info.st_size)});
    return true;
  }
  if (!S_ISDIR(info.st_mode)) return true;
  auto key = std::make_pair(info.st_dev, info.st_ino);
  // Device and inode identify a folder whatever path led to it: if a/b/up links to a, the key of a
  // is still in the set when up is reached.
  if (openFolders_.count(key)) return true;
  IsoDir* child = nullptr;
  int rc = iso_tree_add_new_dir(isoDir, isoName.c_str(), &child);
  if (rc < 0) {
    error = "cannot add the folder " + hostPath + ": " + iso_error_to_msg(rc);
    return false;
  }
  setTimes(reinterpret_cast<IsoNode*>(child), info);
  openFolders_.insert(key);
  bool ok = walk(hostPath, child, error);
  // The set holds just the current path, so two sibling links to one folder are both added.
  openFolders_.erase(key);
  return ok;
}

bool TreeWalker::addFiles(std::string& error) {
  std::vector<size_t> first(files_.size());
  if (options_.storeDuplicatesOnce) {
    first = firstIdenticalFiles(contents_);
  } else {
    for (size_t i = 0; i < first.size(); ++i) first[i] = i;
  }
  for (size_t i = 0; i < files_.size(); ++i) {
    const PendingFile& file = files_[i];
    // Checked on the file's own path, since the call below may name another one: with first = {0,
    // 1, 0}, file 2 is added under its own name from the path of file 0.
    if (access(contents_[i].hostPath.c_str(), R_OK) != 0) {
      error = "cannot read " + contents_[i].hostPath + ": " + std::strerror(errno);
      return false;
    }
    IsoNode* node = nullptr;
    const std::string& dataPath = contents_[first[i]].hostPath;
    int rc =
        iso_tree_add_new_node(image_, file.parent, file.isoName.c_str(), dataPath.c_str(), &node);
    if (rc < 0) {
      error = "cannot add " + contents_[i].hostPath + ": " + iso_error_to_msg(rc);
      return false;
    }
    // The node may come from another file's path, so its times are set from this file's own stat.
    setTimes(node, file.info);
  }
  return true;
}

}  // namespace

bool addSourceTree(IsoImage* image, const std::string& hostRoot, const TreeOptions& options,
                   std::string& error) {
  struct stat info;
  if (stat(hostRoot.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = "the source folder " + hostRoot + " does not exist";
    return false;
  }
  TreeWalker walker(image, options);
  IsoDir* root = iso_image_get_root(image);
  // Linked files were queued by the type of their target, so libisofs must follow links as well
  // before addFiles adds them by path.
  iso_tree_set_follow_symlinks(image, 1);
  return walker.walkRoot(hostRoot, info, root, error) && walker.addFiles(error);
}

}  // namespace keldan::tools
