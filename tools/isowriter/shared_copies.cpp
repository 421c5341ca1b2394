// Identical files by size, a first look, CRC-32 and byte comparison (see shared_copies.h).
#include "tools/isowriter/shared_copies.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "tools/isowriter/host_files.h"

namespace keldan::iso {
namespace {

constexpr size_t kBlock = 1 << 20;
constexpr size_t kLook = 4096;  // bytes of the head and of the tail that the first look reads

// Fills `size` bytes (holes as zeros); false at an error or a short file.
bool readBlock(HostReader& reader, char* buffer, size_t size, std::string& error) {
  size_t done = 0;
  while (done < size) {
    size_t got = 0;
    bool hole = false;
    if (!reader.read(buffer + done, size - done, got, hole, error)) return false;
    if (got == 0) {
      error = "a file changed while the image was made";
      return false;
    }
    if (hole) std::memset(buffer + done, 0, got);
    done += got;
  }
  return true;
}

class Comparer {
 public:
  Comparer() : a_(kBlock), b_(kBlock) {}

  bool checksum(const FileData& file, uint32_t& crc, std::string& error) {
    HostReader reader;
    if (!reader.open(file.hostPath, error)) return false;
    uLong value = crc32(0L, Z_NULL, 0);
    for (uint64_t left = file.size; left > 0;) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(left, kBlock));
      if (!readBlock(reader, a_.data(), n, error)) return fail(file, error);
      value = crc32(value, reinterpret_cast<const Bytef*>(a_.data()), static_cast<uInt>(n));
      left -= n;
    }
    crc = static_cast<uint32_t>(value);
    return true;
  }

  // The CRC-32 of the head and the tail of the file (of all of it, when that is as small).
  bool firstLook(const FileData& file, uint32_t& crc, std::string& error) {
    HostReader reader;
    if (!reader.open(file.hostPath, error)) return false;
    if (reader.size() != file.size) {
      error = "a file changed while the image was made";
      return fail(file, error);
    }
    const size_t head = static_cast<size_t>(std::min<uint64_t>(file.size, 2 * kLook));
    if (!reader.readAt(0, a_.data(), std::min(head, kLook), error) ||
        (head > kLook &&
         !reader.readAt(file.size - (head - kLook), a_.data() + kLook, head - kLook, error)))
      return fail(file, error);
    crc = static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(a_.data()), static_cast<uInt>(head)));
    return true;
  }

  bool same(const FileData& x, const FileData& y, bool& equal, std::string& error) {
    equal = true;
    if (x.hostPath == y.hostPath) return true;
    HostReader rx, ry;
    if (!rx.open(x.hostPath, error) || !ry.open(y.hostPath, error)) return false;
    for (uint64_t left = x.size; left > 0 && equal;) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(left, kBlock));
      if (!readBlock(rx, a_.data(), n, error)) return fail(x, error);
      if (!readBlock(ry, b_.data(), n, error)) return fail(y, error);
      equal = std::memcmp(a_.data(), b_.data(), n) == 0;
      left -= n;
    }
    return true;
  }

 private:
  static bool fail(const FileData& file, std::string& error) {
    error += " (" + file.hostPath + ")";
    return false;
  }

  std::vector<char> a_, b_;
};

bool eligible(const FileData& file) {
  return file.size > 0 && !file.bootCatalog && !file.bootInfoTable;
}

// Among more than two files of one size and first look: each joins the first earlier file of equal
// checksum and bytes.
bool resolveGroup(const ImageInput& input, const std::vector<size_t>& members, Comparer& comparer,
                  SharedCopies& shared, std::string& error) {
  std::map<uint32_t, std::vector<size_t>> distinct;  // checksum -> different contents so far
  for (size_t index : members) {
    uint32_t crc = 0;
    if (!comparer.checksum(input.files[index], crc, error)) return false;
    std::vector<size_t>& seen = distinct[crc];
    for (size_t candidate : seen) {
      bool equal = false;
      if (!comparer.same(input.files[candidate], input.files[index], equal, error)) return false;
      if (equal) {
        shared[index] = candidate;
        break;
      }
    }
    if (shared[index] == index) seen.push_back(index);
  }
  return true;
}

// Files of one size and first look, in file order: each joins the first earlier one of equal bytes.
bool resolveSameLook(const ImageInput& input, const std::vector<size_t>& members,
                     Comparer& comparer, SharedCopies& shared, std::string& error) {
  if (members.size() > 2) return resolveGroup(input, members, comparer, shared, error);
  if (members.size() < 2) return true;
  bool equal = false;  // a pair is cheaper to compare than to checksum
  if (!comparer.same(input.files[members[0]], input.files[members[1]], equal, error)) return false;
  if (equal) shared[members[1]] = members[0];
  return true;
}

}  // namespace

bool findSharedCopies(const ImageInput& input, bool enabled, SharedCopies& shared,
                      std::string& error) {
  shared.resize(input.files.size());
  for (size_t i = 0; i < shared.size(); ++i) shared[i] = i;
  if (!enabled) return true;
  std::map<uint64_t, std::vector<size_t>> bySize;
  for (size_t i = 0; i < input.files.size(); ++i)
    if (eligible(input.files[i])) bySize[input.files[i].size].push_back(i);
  Comparer comparer;
  for (const auto& [size, members] : bySize) {
    if (members.size() < 2) continue;
    // Files that differ in their first look differ: only those that agree are read whole.
    std::map<uint32_t, std::vector<size_t>> byLook;
    for (size_t index : members) {
      uint32_t look = 0;
      if (!comparer.firstLook(input.files[index], look, error)) return false;
      byLook[look].push_back(index);
    }
    for (const auto& [look, group] : byLook)
      if (!resolveSameLook(input, group, comparer, shared, error)) return false;
  }
  return true;
}

}  // namespace keldan::iso
