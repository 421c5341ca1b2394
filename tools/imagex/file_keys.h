// What a capture remembers of each file it read, so that a later capture can take the file's data
// from the earlier image without reading it: a key made of the file's path in the image and what
// the file system says of it (size, modification and change times to the nanosecond, inode
// number, type and mode). Any write, rename, link or mode change gives the file a new change
// time, which the file system sets itself; a key therefore matches only a file that was left
// alone since the earlier capture looked at it. A file changed shortly before a capture started
// gets no key (its change time could still be caught up by a change within the same clock tick).
//
// The keys are 8 bytes of a SHA-256 each, kept sorted in the image's XML as base64.
// Pure: the caller stats the files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace keldan::tools {

struct FileIdentity {
  uint64_t size = 0;
  int64_t modifiedNs = 0;  // modification time, nanoseconds since 1970
  int64_t changedNs = 0;   // change time, the same
  uint64_t inode = 0;
  uint32_t mode = 0;       // type and permission bits
};

// A file changed within this time before a capture starts gets no key.
constexpr int64_t kRecentChangeNs = 2'000'000'000;

// The key of a file at `imagePath` (the tree digest's form) with this identity.
uint64_t fileKey(const std::string& imagePath, const FileIdentity& identity);

// Whether a capture that started at `startNs` may keep a key for this identity.
bool mayKeepKey(const FileIdentity& identity, int64_t startNs);

// The keys as the XML keeps them (sorted, duplicates once), and back. False for text that is not
// such a list.
std::string encodeKeys(std::vector<uint64_t> keys);
bool decodeKeys(const std::string& text, std::vector<uint64_t>& keys);

}  // namespace keldan::tools
