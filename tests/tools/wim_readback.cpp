// WIM read-back for the tool tests (see wim_readback.h).
#include "tests/tools/wim_readback.h"

#include <cstdio>
#include <filesystem>

#include "tests/tools/tool_fixture.h"

namespace keldan::tools::test {
namespace {

namespace fs = std::filesystem;

// Turns WIM images and folder trees into maps from path to text, so that a test can compare two of
// them with a plain equality check. openWim gives a handle that frees itself; imageEntries walks
// image 1 through it, with addEntry called for each entry, while extractedContents unpacks the
// image and hands the folder to treeContents.
std::string hex(const uint8_t* bytes, size_t n) {
  std::string text;
  // Two digits and the closing zero that snprintf writes.
  char pair[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    text += pair;
  }
  return text;
}

// Called back by wimlib, with the map passed through context. Returning 0 lets the walk go on;
// another value would stop it.
int addEntry(const wimlib_dir_entry* d, void* context) {
  auto& entries = *static_cast<std::map<std::string, std::string>*>(context);
  // Stream 0 is the unnamed one, the file's ordinary data.
  const wimlib_resource_entry& data = d->streams[0].resource;
  entries[d->full_path ? d->full_path : "/"] =
      "attributes=" + std::to_string(d->attributes) + " size=" + std::to_string(data.uncompressed_size) +
      " sha1=" + hex(data.sha1_hash, 20) + " links=" + std::to_string(d->num_links) +
      " reparse=" + std::to_string(d->reparse_tag) +
      " created=" + std::to_string(d->creation_time.tv_sec) + "." + std::to_string(d->creation_time.tv_nsec) +
      " written=" + std::to_string(d->last_write_time.tv_sec) + "." + std::to_string(d->last_write_time.tv_nsec);
  return 0;
}

}  // namespace

OpenWim openWim(const std::string& hostPath) {
  WIMStruct* wim = nullptr;
  if (wimlib_open_wim(hostPath.c_str(), WIMLIB_OPEN_FLAG_CHECK_INTEGRITY, &wim) != 0) return nullptr;
  // Ownership passes to the smart pointer at once, so wimlib_free runs however the caller leaves.
  return OpenWim(wim);
}

std::map<std::string, std::string> imageEntries(WIMStruct* wim) {
  std::map<std::string, std::string> entries;
  // wimlib counts images from 1. The recursive flag takes in the root and everything below it, and
  // the map is filled by the time the call returns.
  wimlib_iterate_dir_tree(wim, 1, "/", WIMLIB_ITERATE_DIR_TREE_FLAG_RECURSIVE, addEntry, &entries);
  return entries;
}

std::map<std::string, std::string> treeContents(const std::string& root) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(entry.path(), root).string();
    // Links have to be tested first: is_directory follows them, so a link to a folder would
    // otherwise be recorded as "<dir>".
    if (entry.is_symlink())
      contents[rel] = "<link>" + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      contents[rel] = "<dir>";
    else
      contents[rel] = readFile(entry.path().string());
  }
  return contents;
}

std::map<std::string, std::string> extractedContents(const std::string& wimHostPath,
                                                     const std::string& folder) {
  OpenWim wim = openWim(wimHostPath);
  // An empty folder gives an empty map, so this one entry with an empty path keeps a failed
  // extraction from passing for it.
  if (!wim || wimlib_extract_image(wim.get(), 1, folder.c_str(), 0) != 0) return {{"", "<unreadable>"}};
  return treeContents(folder);
}

}  // namespace keldan::tools::test
