// Identical-content detection by size, CRC-32 and byte comparison (see content_groups.h).
#include "tools/oscdimg/content_groups.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

namespace keldan::tools {
namespace {

// Maps each file to the earliest one with the same content. firstIdenticalFiles() starts with
// every file mapped to itself and changes an entry only after sameBytes() has confirmed the match,
// so a read failure leaves a file unmerged. Pairs of one size are compared directly, and larger
// groups go through resolveSameSize(). Files are read in pieces of this size, never held whole.
constexpr size_t kBufferSize = 1 << 20;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

bool checksum(const std::string& path, uint32_t& crc) {
  FileHandle file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  std::vector<unsigned char> buffer(kBufferSize);
  uLong value = crc32(0L, Z_NULL, 0);
  size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0)
    value = crc32(value, buffer.data(), static_cast<uInt>(got));
  // fread returns 0 both at the end and on an error; a checksum of a partly read file must not
  // count.
  if (std::ferror(file.get())) return false;
  crc = static_cast<uint32_t>(value);
  return true;
}

bool sameBytes(const std::string& a, const std::string& b) {
  FileHandle fa(std::fopen(a.c_str(), "rb"));
  FileHandle fb(std::fopen(b.c_str(), "rb"));
  if (!fa || !fb) return false;
  std::vector<unsigned char> ba(kBufferSize), bb(kBufferSize);
  for (;;) {
    size_t na = std::fread(ba.data(), 1, ba.size(), fa.get());
    size_t nb = std::fread(bb.data(), 1, bb.size(), fb.get());
    // Comparing the lengths first also keeps std::equal within the bytes just read.
    if (na != nb || !std::equal(ba.begin(), ba.begin() + na, bb.begin())) return false;
    if (na == 0) return !std::ferror(fa.get()) && !std::ferror(fb.get());
  }
}

// Within files of one size: each file joins the first earlier file of equal checksum and bytes.
void resolveSameSize(const std::vector<ContentFile>& files, const std::vector<size_t>& members,
                     std::vector<size_t>& first) {
  std::map<uint32_t, std::vector<size_t>> representatives;  // checksum -> distinct contents so far
  for (size_t index : members) {
    uint32_t crc = 0;
    // An unreadable file keeps its own index and never becomes a candidate for later ones.
    if (!checksum(files[index].hostPath, crc)) continue;
    std::vector<size_t>& seen = representatives[crc];
    for (size_t candidate : seen) {
      if (sameBytes(files[candidate].hostPath, files[index].hostPath)) {
        // Candidates differ from one another, so one match settles it. Contents A, B, A at indexes
        // 0, 1, 2 give 0, 1, 0, with no chains to follow.
        first[index] = candidate;
        break;
      }
    }
    if (first[index] == index) seen.push_back(index);
  }
}

}  // namespace

std::vector<size_t> firstIdenticalFiles(const std::vector<ContentFile>& files) {
  std::vector<size_t> first(files.size());
  std::map<uint64_t, std::vector<size_t>> bySize;
  // Ascending order makes members[0] the earlier file of a pair.
  for (size_t i = 0; i < files.size(); ++i) {
    first[i] = i;
    if (files[i].size > 0) bySize[files[i].size].push_back(i);
  }
  for (const auto& [size, members] : bySize) {
    if (members.size() == 2) {  // a pair is cheaper to compare than to checksum
      if (sameBytes(files[members[0]].hostPath, files[members[1]].hostPath))
        first[members[1]] = members[0];
    } else if (members.size() > 2) {
      resolveSameSize(files, members, first);
    }
  }
  return first;
}

}  // namespace keldan::tools
