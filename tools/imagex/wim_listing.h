// The entries of a WIM image as wimlib holds it (a scanned tree before it is written, or an image
// read from a file): path, attributes, data size and SHA-1 where wimlib knows it, hard-link group,
// the SHA-1 of the security descriptor.
// Also the data blobs a WIM file holds. Reads only what wimlib hands out; opens no file itself.
#pragma once
#include <wimlib.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/imagex/tree_digest.h"

namespace keldan::tools {

struct WimDeleter {
  void operator()(WIMStruct* wim) const { wimlib_free(wim); }
};
using WimHandle = std::unique_ptr<WIMStruct, WimDeleter>;

struct ImageEntry {
  std::string path;       // the tree digest's form ("" for the root, "\" between names)
  std::string wimPath;    // wimlib's form ("/" for the root, "/A/b.txt")
  std::string stream;     // a named stream's name; "" for the file itself
  uint32_t attributes = 0;
  uint64_t size = 0;
  std::string sha1;       // 20 bytes when the data is known by its hash; "" otherwise
  uint64_t linkGroup = 0;  // non-zero for a file with several hard links
  std::string security;   // the SHA-1 of its security descriptor; "" when it has none
  bool hasData() const { return size > 0 && !isDirectory(); }
  bool isDirectory() const { return (attributes & WIMLIB_FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

// Every entry of the image (named streams as entries of their own), in wimlib's order. False with
// a reason when wimlib cannot read the image's metadata.
bool listImage(WIMStruct* wim, int image, std::vector<ImageEntry>& entries, std::string& error);

// The tree digest's entries for a listing.
std::vector<DigestEntry> digestEntries(const std::vector<ImageEntry>& entries);

// The SHA-1 of every data blob stored in the WIM file (image metadata left out), and their
// compressed sizes. False when wimlib cannot list them or a blob lies in a solid resource.
struct StoredBlobs {
  std::set<std::string> sha1s;
  std::vector<std::pair<std::string, uint64_t>> compressed;  // sha1, bytes in the file
};
bool storedBlobs(WIMStruct* wim, StoredBlobs& blobs, std::string& error);

std::string wimlibError(int code);

}  // namespace keldan::tools
