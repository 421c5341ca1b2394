// Builds the folder tree of an ImageInput from host folders and files: folders merge, names are
// taken as they are (UTF-8, with their code page 936 form), entries carry their own time or the
// stamp, hidden entries are left out unless asked for, links are followed (a link back to an
// enclosing folder is skipped) and anything but files and folders is skipped.
// The children of every folder end up sorted by name bytes, so the result does not depend on the
// order the system lists them in. It reads no file contents.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "tools/isowriter/image_input.h"

namespace keldan::iso {

struct TimeRule {
  std::optional<int64_t> stamp;  // every entry gets it instead of its own time
  bool utc = false;              // offset 0, else the host's zone at that moment
  Stamp of(int64_t seconds) const;
};

class TreeBuilder {
 public:
  TreeBuilder(ImageInput& input, const TimeRule& time, bool includeHidden);

  // Adds what a host folder holds to the image folder `folder`.
  bool addFolderContents(size_t folder, const std::string& hostPath, std::string& error);
  // Adds a host file or folder to the image folder `folder` under `name`.
  bool addEntry(size_t folder, const std::string& name, const std::string& hostPath,
                std::string& error);
  // The image folder at a "/"-separated path, made (with the stamp or the volume time) where
  // missing; kNoData when a file stands in the way.
  size_t folderAt(const std::string& path);
  // The node at a "/"-separated path, or kNoData.
  size_t find(const std::string& path) const;
  // Sorts every folder's children by name bytes; call once when the tree is complete.
  void finish();

 private:
  size_t child(size_t folder, const std::string& name) const;
  size_t addNode(size_t folder, const std::string& name, bool isFolder, int64_t mtime);
  bool walk(size_t folder, const std::string& hostPath, std::string& error);

  ImageInput& input_;
  TimeRule time_;
  bool includeHidden_;
  std::set<std::string> openFolders_;
};

}  // namespace keldan::iso
