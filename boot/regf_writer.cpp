// Serialises a key tree into the "regf" hive format (see regf_writer.h).
#include "boot/regf_writer.h"

#include <algorithm>
#include <cstring>

namespace keldan::boot {
namespace {

// Turns a RegKey tree into one byte vector: a 4096-byte base block followed by a single hive bin
// that fills the rest of the requested size. writeHive starts writeKey at the root; writeKey
// recurses through the children and calls writeValue, and both append cells to one BinWriter
// buffer. Records refer to each other by cell offset, which stays valid while the buffer grows. A
// key's cell is allocated first so that its children can name it as parent, and its counts and
// list offsets are filled in after them. The bin header and base block come last, once the cells
// are known to fit.
constexpr uint32_t kBaseBlock = 4096;
constexpr uint32_t kBinHeader = 32;
// Stands in an offset field when there is no such cell: no subkeys, no values, no class name.
constexpr uint32_t kNone = 0xFFFFFFFF;

// Field offsets of the hive records, named as the format names them. Offsets of cell records
// count from the cell's data (after its size field); those of the base block and the bin header
// from their first byte.
namespace base_block {
constexpr size_t kSignature = 0;           // "regf"
constexpr size_t kPrimarySequence = 4;
constexpr size_t kSecondarySequence = 8;
constexpr size_t kMajorVersion = 20;
constexpr size_t kMinorVersion = 24;
constexpr size_t kFileType = 28;           // 0: primary file
constexpr size_t kFileFormat = 32;         // 1: direct memory load
constexpr size_t kRootCellOffset = 36;
constexpr size_t kHiveBinsDataSize = 40;
constexpr size_t kClusteringFactor = 44;
constexpr size_t kChecksum = 508;          // XOR of the 127 double words before it
}  // namespace base_block

namespace hive_bin {
constexpr size_t kSignature = 0;  // "hbin"
constexpr size_t kOffset = 4;     // from the start of the hive bins data
constexpr size_t kSize = 8;
}  // namespace hive_bin

namespace key_node {  // "nk"
constexpr size_t kSignature = 0;
constexpr size_t kFlags = 2;
constexpr size_t kParent = 16;
constexpr size_t kNumberOfSubkeys = 20;
constexpr size_t kSubkeysListOffset = 28;
constexpr size_t kVolatileSubkeysListOffset = 32;
constexpr size_t kNumberOfKeyValues = 36;
constexpr size_t kKeyValuesListOffset = 40;
constexpr size_t kKeySecurityOffset = 44;
constexpr size_t kClassNameOffset = 48;
constexpr size_t kLargestSubkeyNameLength = 52;
constexpr size_t kLargestValueNameLength = 60;
constexpr size_t kLargestValueDataSize = 64;
constexpr size_t kKeyNameLength = 72;
constexpr size_t kKeyNameString = 76;
constexpr uint16_t kCompressedName = 0x20;  // the name is ASCII, one byte a character
constexpr uint16_t kHiveEntryRootKey = 0x04;
constexpr uint16_t kNoDelete = 0x08;
}  // namespace key_node

namespace key_value {  // "vk"
constexpr size_t kSignature = 0;
constexpr size_t kNameLength = 2;
constexpr size_t kDataSize = 4;
constexpr size_t kDataOffset = 8;
constexpr size_t kDataType = 12;
constexpr size_t kFlags = 16;
constexpr size_t kValueNameString = 20;
constexpr uint32_t kDataInOffsetField = 0x80000000u;  // data of up to 4 bytes kept in the offset
constexpr uint16_t kNameIsAscii = 0x0001;
}  // namespace key_value

namespace key_security {  // "sk"
constexpr size_t kSignature = 0;
constexpr size_t kFlink = 4;
constexpr size_t kBlink = 8;
constexpr size_t kReferenceCount = 12;
constexpr size_t kSecurityDescriptorSize = 16;
constexpr size_t kSecurityDescriptor = 20;
}  // namespace key_security

namespace hash_leaf {  // "lh": pairs of (key node offset, name hash)
constexpr size_t kSignature = 0;
constexpr size_t kNumberOfElements = 2;
constexpr size_t kElements = 4;
constexpr size_t kElementSize = 8;
}  // namespace hash_leaf

// Copies the letters without the terminating zero, so "nk" fills two bytes and "regf" four. The
// buffer must already reach that far.
void putSignature(std::vector<uint8_t>& b, size_t at, const char* signature) {
  std::memcpy(&b[at], signature, std::strlen(signature));
}

// Folds ASCII letters only. Sorting, hashing and child lookup all go through it, so they agree on
// which names are equal.
std::string upper(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

// Writes the low byte first whatever the host's byte order, over bytes that must already exist; it
// does not grow the vector.
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Cells are laid out one after another in a single hive bin; offsets are relative to the
// bin's start, as the format wants.
class BinWriter {
 public:
  // The zeroed space is kept for the bin header, which writeHive fills in at the end. It also
  // means that no cell has offset 0, so sk_ can use 0 for "not written yet".
  BinWriter() : bin_(kBinHeader, 0) {}

  // A new allocated cell with room for dataSize bytes; returns its offset.
  uint32_t alloc(size_t dataSize) {
    // Adds the 4-byte size field and rounds up to a multiple of 8: 78 data bytes need 82 and take
    // 88.
    size_t total = (dataSize + 4 + 7) & ~size_t{7};
    uint32_t at = static_cast<uint32_t>(bin_.size());
    // Growing may move the storage, so callers keep offsets and index through the vector again; a
    // pointer to an element would dangle. The zero fill is what unset record fields end up
    // holding.
    bin_.resize(bin_.size() + total, 0);
    // A negative size marks the cell as allocated: 88 is stored as 0xFFFFFFA8. A free cell carries
    // its size as a positive number.
    put32(bin_, at, static_cast<uint32_t>(-static_cast<int32_t>(total)));
    return at;
  }
  // Data offset of a cell (after the size field).
  std::vector<uint8_t>& bytes() { return bin_; }
  static size_t data(uint32_t cell) { return cell + 4; }

  // The first call writes the descriptor cell and later calls return the same offset, so one cell
  // serves the whole tree.
  uint32_t securityCell() {
    if (sk_ != 0) return sk_;
    const std::vector<uint8_t> sd = securityDescriptor();
    sk_ = alloc(20 + sd.size());
    size_t d = data(sk_);
    using namespace key_security;
    putSignature(bin_, d + kSignature, "sk");
    put32(bin_, d + kFlink, sk_);  // the only descriptor: its list links point to itself
    put32(bin_, d + kBlink, sk_);
    put32(bin_, d + kReferenceCount, 0);  // counted as keys are written
    put32(bin_, d + kSecurityDescriptorSize, static_cast<uint32_t>(sd.size()));
    std::copy(sd.begin(), sd.end(), bin_.begin() + static_cast<long>(d + kSecurityDescriptor));
    return sk_;
  }
  // Must follow securityCell: with sk_ still 0 the count would land in the space of the bin
  // header. writeKey calls it once a key, so the final count equals the number of keys.
  void referenceSecurity() {
    size_t at = data(sk_) + key_security::kReferenceCount;
    uint32_t n = bin_[at] | (bin_[at + 1] << 8) | (bin_[at + 2] << 16) |
                 (static_cast<uint32_t>(bin_[at + 3]) << 24);
    put32(bin_, at, n + 1);
  }

 private:
  // Self-relative descriptor: owner Administrators, group SYSTEM, a DACL granting both
  // KEY_ALL_ACCESS, inherited by subkeys.
  static std::vector<uint8_t> securityDescriptor() {
    const std::vector<uint8_t> admins = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};
    const std::vector<uint8_t> system = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
    std::vector<uint8_t> dacl = {2, 0, 0, 0, 2, 0, 0, 0};  // revision, size (later), 2 ACEs
    for (const auto* sid : {&admins, &system}) {
      // The SID follows 8 bytes of type, flags, size and access mask, so the 16-byte SID makes a
      // 24-byte entry and the 12-byte one a 20-byte entry.
      uint16_t aceSize = static_cast<uint16_t>(8 + sid->size());
      std::vector<uint8_t> ace = {
          0,    0x02, static_cast<uint8_t>(aceSize), static_cast<uint8_t>(aceSize >> 8), 0x3F, 0x00,
          0x0F, 0x00};  // ACCESS_ALLOWED, CONTAINER_INHERIT, KEY_ALL_ACCESS
      ace.insert(ace.end(), sid->begin(), sid->end());
      dacl.insert(dacl.end(), ace.begin(), ace.end());
    }
    // The size is known only now that both entries are in: 8 + 24 + 20 = 52 bytes.
    put16(dacl, 2, static_cast<uint16_t>(dacl.size()));
    std::vector<uint8_t> sd(20, 0);
    sd[0] = 1;             // revision
    put16(sd, 2, 0x8004);  // self-relative, DACL present
    // Offsets count from the descriptor's first byte: owner at 20, group at 36, DACL at 48, 100
    // bytes in all. The inserts below must append the parts in this same order.
    uint32_t owner = 20;
    uint32_t group = owner + static_cast<uint32_t>(admins.size());
    uint32_t daclAt = group + static_cast<uint32_t>(system.size());
    put32(sd, 4, owner);
    put32(sd, 8, group);
    // Offset 0 means that there is no SACL.
    put32(sd, 12, 0);
    put32(sd, 16, daclAt);
    sd.insert(sd.end(), admins.begin(), admins.end());
    sd.insert(sd.end(), system.begin(), system.end());
    sd.insert(sd.end(), dacl.begin(), dacl.end());
    return sd;
  }

  std::vector<uint8_t> bin_;
  uint32_t sk_ = 0;
};

// Hashes the upper-case name, so that a lookup in another case finds the same value: "ab" gives 65
// * 37 + 66 = 2471. Long names wrap modulo 2^32, which is part of the hash.
uint32_t lhHash(const std::string& name) {
  uint32_t h = 0;
  for (char c : upper(name)) h = h * 37 + static_cast<uint8_t>(c);
  return h;
}

// Appends the value's record, and a data cell when the data is too long to sit inside it, then
// returns the record's offset for the key's value list. An unnamed value gets name length 0 and no
// ASCII flag.
uint32_t writeValue(BinWriter& w, const RegValue& value) {
  using namespace key_value;
  uint32_t vk = w.alloc(kValueNameString + value.name.size());
  auto& b = w.bytes();
  size_t d = BinWriter::data(vk);
  putSignature(b, d + kSignature, "vk");
  put16(b, d + kNameLength, static_cast<uint16_t>(value.name.size()));
  uint32_t size = static_cast<uint32_t>(value.data.size());
  put32(b, d + kDataType, value.type);
  put16(b, d + kFlags, value.name.empty() ? 0 : kNameIsAscii);
  std::memcpy(&b[d + kValueNameString], value.name.data(), value.name.size());
  // Short data takes the place of the data offset, and the top bit of the size says so: a dword is
  // stored with size 0x80000004 and needs no cell of its own.
  if (size <= 4) {
    put32(b, d + kDataSize, size | kDataInOffsetField);
    std::memcpy(&b[d + kDataOffset], value.data.data(), size);
  } else {
    uint32_t cell = w.alloc(size);
    auto& b2 = w.bytes();
    std::memcpy(&b2[BinWriter::data(cell)], value.data.data(), size);
    put32(b2, d + kDataSize, size);
    put32(b2, d + kDataOffset, cell);
  }
  return vk;
}

// Writes the key with everything below it and returns the offset of its node. The parent's node
// must already be allocated, as its offset is stored here; the root passes 0.
uint32_t writeKey(BinWriter& w, const RegKey& key, uint32_t parent, bool root) {
  using namespace key_node;
  uint32_t sk = w.securityCell();
  uint32_t nk = w.alloc(kKeyNameString + key.name.size());
  w.referenceSecurity();
  {
    auto& b = w.bytes();
    size_t d = BinWriter::data(nk);
    putSignature(b, d + kSignature, "nk");
    // The root is the hive's entry and cannot be deleted.
    put16(b, d + kFlags,
          root ? kCompressedName | kNoDelete | kHiveEntryRootKey : kCompressedName);
    put32(b, d + kParent, parent);
    put32(b, d + kSubkeysListOffset, kNone);
    put32(b, d + kVolatileSubkeysListOffset, kNone);
    put32(b, d + kKeyValuesListOffset, kNone);
    put32(b, d + kKeySecurityOffset, sk);
    put32(b, d + kClassNameOffset, kNone);
    put16(b, d + kKeyNameLength, static_cast<uint16_t>(key.name.size()));
    std::memcpy(&b[d + kKeyNameString], key.name.data(), key.name.size());
  }

  // Subkeys sorted by their upper-case names, as the format requires.
  std::vector<const RegKey*> children;
  // Pointers are sorted rather than the keys, so the caller's tree keeps its order.
  for (const auto& c : key.children) children.push_back(&c);
  std::sort(children.begin(), children.end(),
            [](const RegKey* a, const RegKey* b) { return upper(a->name) < upper(b->name); });
  std::vector<uint32_t> childCells;
  uint32_t maxChild = 0;
  for (const RegKey* c : children) {
    // The whole subtree is written before the next sibling. childCells fills in the order of
    // children, so index i means the same key in both when the hash leaf is built.
    childCells.push_back(writeKey(w, *c, nk, false));
    // Name lengths are recorded as UTF-16 bytes although the names are stored one byte a
    // character: a 38-character GUID name counts as 76.
    maxChild = std::max<uint32_t>(maxChild, static_cast<uint32_t>(c->name.size() * 2));
  }
  uint32_t list = kNone;
  if (!childCells.empty()) {
    namespace lh = hash_leaf;
    list = w.alloc(lh::kElements + lh::kElementSize * childCells.size());
    auto& b = w.bytes();
    size_t d = BinWriter::data(list);
    putSignature(b, d + lh::kSignature, "lh");
    put16(b, d + lh::kNumberOfElements, static_cast<uint16_t>(childCells.size()));
    for (size_t i = 0; i < childCells.size(); ++i) {
      const size_t element = d + lh::kElements + lh::kElementSize * i;
      put32(b, element, childCells[i]);
      put32(b, element + 4, lhHash(children[i]->name));
    }
  }

  std::vector<uint32_t> valueCells;
  uint32_t maxValueName = 0, maxData = 0;
  for (const auto& v : key.values) {
    valueCells.push_back(writeValue(w, v));
    maxValueName = std::max<uint32_t>(maxValueName, static_cast<uint32_t>(v.name.size() * 2));
    maxData = std::max<uint32_t>(maxData, static_cast<uint32_t>(v.data.size()));
  }
  uint32_t values = kNone;
  if (!valueCells.empty()) {
    // A bare array of 4-byte offsets without signature or count; the count lives in the key node.
    // Values keep the order they have in the tree.
    values = w.alloc(4 * valueCells.size());
    auto& b = w.bytes();
    for (size_t i = 0; i < valueCells.size(); ++i)
      put32(b, BinWriter::data(values) + 4 * i, valueCells[i]);
  }

  // Back to the node allocated at the start: its offset has not changed, however many cells were
  // added since.
  auto& b = w.bytes();
  size_t d = BinWriter::data(nk);
  put32(b, d + kNumberOfSubkeys, static_cast<uint32_t>(childCells.size()));
  put32(b, d + kSubkeysListOffset, list);
  put32(b, d + kNumberOfKeyValues, static_cast<uint32_t>(valueCells.size()));
  put32(b, d + kKeyValuesListOffset, values);
  put32(b, d + kLargestSubkeyNameLength, maxChild);
  put32(b, d + kLargestValueNameLength, maxValueName);
  put32(b, d + kLargestValueDataSize, maxData);
  return nk;
}

}  // namespace

// Matches without regard to ASCII case, and a new child keeps the spelling given. Adding one may
// move its siblings, so references obtained earlier from the same key's children must not be used
// afterwards.
RegKey& RegKey::child(const std::string& childName) {
  for (auto& c : children)
    if (upper(c.name) == upper(childName)) return c;
  children.push_back(RegKey{childName, {}, {}});
  return children.back();
}

// Widens each character with a zero byte and ends with a 16-bit zero: "A" gives 4 bytes, an empty
// text 2. This is right for ASCII only.
std::vector<uint8_t> regSz(const std::string& text) {
  std::vector<uint8_t> out;
  for (char c : text) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(0);
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

// Each text keeps its own terminator and one more closes the list: "A" and "B" give 4 + 4 + 2 = 10
// bytes. An empty text in the middle would read as the end of the list.
std::vector<uint8_t> regMultiSz(const std::vector<std::string>& texts) {
  std::vector<uint8_t> out;
  for (const auto& t : texts) {
    auto s = regSz(t);
    out.insert(out.end(), s.begin(), s.end());
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

std::vector<uint8_t> regDword(uint32_t value) {
  std::vector<uint8_t> out(4);
  put32(out, 0, value);
  return out;
}

std::vector<uint8_t> regQword(uint64_t value) {
  std::vector<uint8_t> out(8);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
  return out;
}

// Assembles the dwords from single bytes, so neither alignment nor host byte order matters. The
// loop stops before offset 508, so whatever the checksum field holds has no effect.
uint32_t baseBlockChecksum(const uint8_t* block) {
  uint32_t sum = 0;
  for (size_t i = 0; i < base_block::kChecksum / 4; ++i)
    sum ^= block[4 * i] | (block[4 * i + 1] << 8) | (block[4 * i + 2] << 16) |
           (static_cast<uint32_t>(block[4 * i + 3]) << 24);
  if (sum == 0xFFFFFFFF) return 0xFFFFFFFE;
  if (sum == 0) return 1;
  return sum;
}

std::vector<uint8_t> writeHive(const RegKey& root, uint32_t fileSize) {
  // The smallest file is the base block plus one 4096-byte bin.
  if (fileSize % 4096 != 0 || fileSize < 2 * kBaseBlock) return {};
  BinWriter w;
  uint32_t rootCell = writeKey(w, root, 0, true);
  uint32_t binSize = fileSize - kBaseBlock;
  auto& bin = w.bytes();
  // Keeps at least 8 bytes for the free cell that closes the bin, so a tree that would fill the
  // bin exactly is refused as well.
  if (bin.size() + 8 > binSize) return {};
  // The rest of the bin is one free cell.
  uint32_t freeAt = static_cast<uint32_t>(bin.size());
  bin.resize(binSize, 0);
  put32(bin, freeAt, binSize - freeAt);
  putSignature(bin, hive_bin::kSignature, "hbin");
  put32(bin, hive_bin::kOffset, 0);
  put32(bin, hive_bin::kSize, binSize);

  std::vector<uint8_t> file(kBaseBlock, 0);
  using namespace base_block;
  putSignature(file, kSignature, "regf");
  put32(file, kPrimarySequence, 1);  // equal sequence numbers: the hive is consistent
  put32(file, kSecondarySequence, 1);
  put32(file, kMajorVersion, 1);  // version 1.3
  put32(file, kMinorVersion, 3);
  put32(file, kFileType, 0);
  put32(file, kFileFormat, 1);
  // Relative to the bin, not the file. The descriptor cell takes offsets 32 to 159, so the root
  // lands at 160, which is byte 4256 of the file.
  put32(file, kRootCellOffset, rootCell);
  put32(file, kHiveBinsDataSize, binSize);
  put32(file, kClusteringFactor, 1);
  // Has to come after all the other fields of the base block, since it covers them.
  put32(file, kChecksum, baseBlockChecksum(file.data()));
  file.insert(file.end(), bin.begin(), bin.end());
  return file;
}

}  // namespace keldan::boot
