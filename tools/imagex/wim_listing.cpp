// Listing a wimlib image and its WIM's blobs (see wim_listing.h).
#include "tools/imagex/wim_listing.h"

#include <algorithm>

#include "tools/imagex/content_hash.h"

namespace keldan::tools {
namespace {

// Turns wimlib's callbacks into plain lists: a tree walk feeds addEntry, which appends an
// ImageEntry for the file and one for each named stream, and a lookup-table walk feeds addBlob.
// The context pointer carries the caller's container into the callback, and a non-zero return ends
// the walk and comes back as its result. digestEntries then reshapes a listing for the tree
// digest. A hash counts as known only when the data is not empty and its 20 bytes are not all
// zero.
std::string knownHash(const wimlib_resource_entry& resource) {
  const uint8_t* hash = resource.sha1_hash;
  if (resource.uncompressed_size == 0 || std::all_of(hash, hash + 20, [](uint8_t b) { return b == 0; }))
    return "";
  return std::string(reinterpret_cast<const char*>(hash), 20);
}

// "/A/b.txt" becomes "A\b.txt", and the root "/" becomes "".
std::string digestPath(const std::string& wimPath) {
  std::string path = wimPath;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

int addEntry(const wimlib_dir_entry* dentry, void* context) {
  auto& entries = *static_cast<std::vector<ImageEntry>*>(context);
  ImageEntry entry;
  entry.wimPath = dentry->full_path ? dentry->full_path : "/";
  entry.path = digestPath(entry.wimPath);
  entry.attributes = dentry->attributes;
  entry.size = dentry->streams[0].resource.uncompressed_size;
  entry.sha1 = knownHash(dentry->streams[0].resource);
  // Shifted by one so that a group numbered 0 stays distinct from 0, which means a single link.
  entry.linkGroup = dentry->num_links > 1 ? dentry->hard_link_group_id + 1 : 0;
  if (dentry->security_descriptor && dentry->security_descriptor_size > 0)
    entry.security =
        sha1Of(std::string(dentry->security_descriptor, dentry->security_descriptor_size));
  entries.push_back(entry);
  // streams[0] is the unnamed data, so named streams run from 1 up to and including the count.
  for (uint32_t i = 1; i <= dentry->num_named_streams; ++i) {
    const wimlib_stream_entry& stream = dentry->streams[i];
    ImageEntry named = entry;
    named.stream = stream.stream_name ? stream.stream_name : "";
    named.path = entry.path + ":" + named.stream;
    named.size = stream.resource.uncompressed_size;
    named.sha1 = knownHash(stream.resource);
    named.linkGroup = 0;
    named.security.clear();
    entries.push_back(named);
  }
  return 0;
}

int addBlob(const wimlib_resource_entry* resource, void* context) {
  auto& blobs = *static_cast<StoredBlobs*>(context);
  if (resource->is_metadata) return 0;
  // Ends the walk at the first packed blob; storedBlobs turns this code into its own reason.
  if (resource->packed) return WIMLIB_ERR_UNSUPPORTED;
  const std::string sha1(reinterpret_cast<const char*>(resource->sha1_hash), 20);
  blobs.sha1s.insert(sha1);
  blobs.compressed.emplace_back(sha1, resource->compressed_size);
  return 0;
}

}  // namespace

std::string wimlibError(int code) {
  const char* text = wimlib_get_error_string(static_cast<wimlib_error_code>(code));
  return text ? text : "wimlib error " + std::to_string(code);
}

bool listImage(WIMStruct* wim, int image, std::vector<ImageEntry>& entries, std::string& error) {
  entries.clear();
  const int rc = wimlib_iterate_dir_tree(wim, image, "/", WIMLIB_ITERATE_DIR_TREE_FLAG_RECURSIVE,
                                         addEntry, &entries);
  if (rc != 0) error = wimlibError(rc);
  return rc == 0;
}

std::vector<DigestEntry> digestEntries(const std::vector<ImageEntry>& entries) {
  std::vector<DigestEntry> digest;
  digest.reserve(entries.size());
  for (const ImageEntry& e : entries)
    digest.push_back(
        DigestEntry{e.path, e.attributes, e.size, e.size ? e.sha1 : "", e.linkGroup, e.security});
  return digest;
}

bool storedBlobs(WIMStruct* wim, StoredBlobs& blobs, std::string& error) {
  // Adds to what blobs already holds, unlike listImage, and a failed walk leaves the blobs listed
  // so far.
  const int rc = wimlib_iterate_lookup_table(wim, 0, addBlob, &blobs);
  if (rc == WIMLIB_ERR_UNSUPPORTED) error = "it keeps its data in solid resources";
  else if (rc != 0) error = wimlibError(rc);
  return rc == 0;
}

}  // namespace keldan::tools
