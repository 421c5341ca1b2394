// Serialises a key tree into the "regf" hive format (see regf_writer.h).
#include "boot/regf_writer.h"

#include <algorithm>
#include <cstring>

namespace keldan::boot {
namespace {

constexpr uint32_t kBaseBlock = 4096;
constexpr uint32_t kBinHeader = 32;
constexpr uint32_t kNone = 0xFFFFFFFF;

std::string upper(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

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
  BinWriter() : bin_(kBinHeader, 0) {}

  // A new allocated cell with room for dataSize bytes; returns its offset.
  uint32_t alloc(size_t dataSize) {
    size_t total = (dataSize + 4 + 7) & ~size_t{7};
    uint32_t at = static_cast<uint32_t>(bin_.size());
    bin_.resize(bin_.size() + total, 0);
    put32(bin_, at, static_cast<uint32_t>(-static_cast<int32_t>(total)));
    return at;
  }
  // Data offset of a cell (after the size field).
  std::vector<uint8_t>& bytes() { return bin_; }
  static size_t data(uint32_t cell) { return cell + 4; }

  uint32_t securityCell() {
    if (sk_ != 0) return sk_;
    const std::vector<uint8_t> sd = securityDescriptor();
    sk_ = alloc(20 + sd.size());
    size_t d = data(sk_);
    bin_[d] = 's';
    bin_[d + 1] = 'k';
    put32(bin_, d + 4, sk_);  // the only descriptor: its list links point to itself
    put32(bin_, d + 8, sk_);
    put32(bin_, d + 12, 0);  // reference count, counted as keys are written
    put32(bin_, d + 16, static_cast<uint32_t>(sd.size()));
    std::copy(sd.begin(), sd.end(), bin_.begin() + static_cast<long>(d + 20));
    return sk_;
  }
  void referenceSecurity() {
    size_t at = data(sk_) + 12;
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
      uint16_t aceSize = static_cast<uint16_t>(8 + sid->size());
      std::vector<uint8_t> ace = {
          0,    0x02, static_cast<uint8_t>(aceSize), static_cast<uint8_t>(aceSize >> 8), 0x3F, 0x00,
          0x0F, 0x00};  // ACCESS_ALLOWED, CONTAINER_INHERIT, KEY_ALL_ACCESS
      ace.insert(ace.end(), sid->begin(), sid->end());
      dacl.insert(dacl.end(), ace.begin(), ace.end());
    }
    put16(dacl, 2, static_cast<uint16_t>(dacl.size()));
    std::vector<uint8_t> sd(20, 0);
    sd[0] = 1;             // revision
    put16(sd, 2, 0x8004);  // self-relative, DACL present
    uint32_t owner = 20;
    uint32_t group = owner + static_cast<uint32_t>(admins.size());
    uint32_t daclAt = group + static_cast<uint32_t>(system.size());
    put32(sd, 4, owner);
    put32(sd, 8, group);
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

uint32_t lhHash(const std::string& name) {
  uint32_t h = 0;
  for (char c : upper(name)) h = h * 37 + static_cast<uint8_t>(c);
  return h;
}

uint32_t writeValue(BinWriter& w, const RegValue& value) {
  uint32_t vk = w.alloc(20 + value.name.size());
  auto& b = w.bytes();
  size_t d = BinWriter::data(vk);
  b[d] = 'v';
  b[d + 1] = 'k';
  put16(b, d + 2, static_cast<uint16_t>(value.name.size()));
  uint32_t size = static_cast<uint32_t>(value.data.size());
  put32(b, d + 12, value.type);
  put16(b, d + 16, value.name.empty() ? 0 : 1);  // ASCII (compressed) name
  std::memcpy(&b[d + 20], value.name.data(), value.name.size());
  if (size <= 4) {
    put32(b, d + 4, size | 0x80000000u);  // data kept in the offset field
    std::memcpy(&b[d + 8], value.data.data(), size);
  } else {
    uint32_t cell = w.alloc(size);
    auto& b2 = w.bytes();
    std::memcpy(&b2[BinWriter::data(cell)], value.data.data(), size);
    put32(b2, d + 4, size);
    put32(b2, d + 8, cell);
  }
  return vk;
}

uint32_t writeKey(BinWriter& w, const RegKey& key, uint32_t parent, bool root) {
  uint32_t sk = w.securityCell();
  uint32_t nk = w.alloc(76 + key.name.size());
  w.referenceSecurity();
  {
    auto& b = w.bytes();
    size_t d = BinWriter::data(nk);
    b[d] = 'n';
    b[d + 1] = 'k';
    put16(b, d + 2, root ? 0x2C : 0x20);  // compressed name; the root is the hive's entry
    put32(b, d + 16, parent);
    put32(b, d + 28, kNone);
    put32(b, d + 32, kNone);
    put32(b, d + 40, kNone);
    put32(b, d + 44, sk);
    put32(b, d + 48, kNone);
    put16(b, d + 72, static_cast<uint16_t>(key.name.size()));
    std::memcpy(&b[d + 76], key.name.data(), key.name.size());
  }

  // Subkeys sorted by their upper-case names, as the format requires.
  std::vector<const RegKey*> children;
  for (const auto& c : key.children) children.push_back(&c);
  std::sort(children.begin(), children.end(),
            [](const RegKey* a, const RegKey* b) { return upper(a->name) < upper(b->name); });
  std::vector<uint32_t> childCells;
  uint32_t maxChild = 0;
  for (const RegKey* c : children) {
    childCells.push_back(writeKey(w, *c, nk, false));
    maxChild = std::max<uint32_t>(maxChild, static_cast<uint32_t>(c->name.size() * 2));
  }
  uint32_t list = kNone;
  if (!childCells.empty()) {
    list = w.alloc(4 + 8 * childCells.size());
    auto& b = w.bytes();
    size_t d = BinWriter::data(list);
    b[d] = 'l';
    b[d + 1] = 'h';
    put16(b, d + 2, static_cast<uint16_t>(childCells.size()));
    for (size_t i = 0; i < childCells.size(); ++i) {
      put32(b, d + 4 + 8 * i, childCells[i]);
      put32(b, d + 8 + 8 * i, lhHash(children[i]->name));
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
    values = w.alloc(4 * valueCells.size());
    auto& b = w.bytes();
    for (size_t i = 0; i < valueCells.size(); ++i)
      put32(b, BinWriter::data(values) + 4 * i, valueCells[i]);
  }

  auto& b = w.bytes();
  size_t d = BinWriter::data(nk);
  put32(b, d + 20, static_cast<uint32_t>(childCells.size()));
  put32(b, d + 28, list);
  put32(b, d + 36, static_cast<uint32_t>(valueCells.size()));
  put32(b, d + 40, values);
  put32(b, d + 52, maxChild);
  put32(b, d + 60, maxValueName);
  put32(b, d + 64, maxData);
  return nk;
}

}  // namespace

RegKey& RegKey::child(const std::string& childName) {
  for (auto& c : children)
    if (upper(c.name) == upper(childName)) return c;
  children.push_back(RegKey{childName, {}, {}});
  return children.back();
}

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

uint32_t baseBlockChecksum(const uint8_t* block) {
  uint32_t sum = 0;
  for (int i = 0; i < 127; ++i)
    sum ^= block[4 * i] | (block[4 * i + 1] << 8) | (block[4 * i + 2] << 16) |
           (static_cast<uint32_t>(block[4 * i + 3]) << 24);
  if (sum == 0xFFFFFFFF) return 0xFFFFFFFE;
  if (sum == 0) return 1;
  return sum;
}

std::vector<uint8_t> writeHive(const RegKey& root, uint32_t fileSize) {
  if (fileSize % 4096 != 0 || fileSize < 2 * kBaseBlock) return {};
  BinWriter w;
  uint32_t rootCell = writeKey(w, root, 0, true);
  uint32_t binSize = fileSize - kBaseBlock;
  auto& bin = w.bytes();
  if (bin.size() + 8 > binSize) return {};
  // The rest of the bin is one free cell.
  uint32_t freeAt = static_cast<uint32_t>(bin.size());
  bin.resize(binSize, 0);
  put32(bin, freeAt, binSize - freeAt);
  bin[0] = 'h';
  bin[1] = 'b';
  bin[2] = 'i';
  bin[3] = 'n';
  put32(bin, 4, 0);
  put32(bin, 8, binSize);

  std::vector<uint8_t> file(kBaseBlock, 0);
  std::memcpy(&file[0], "regf", 4);
  put32(file, 4, 1);  // sequence numbers: equal, the hive is consistent
  put32(file, 8, 1);
  put32(file, 20, 1);  // version 1.3
  put32(file, 24, 3);
  put32(file, 28, 0);  // primary file
  put32(file, 32, 1);  // direct memory load
  put32(file, 36, rootCell);
  put32(file, 40, binSize);
  put32(file, 44, 1);  // clustering factor
  put32(file, 508, baseBlockChecksum(file.data()));
  file.insert(file.end(), bin.begin(), bin.end());
  return file;
}

}  // namespace keldan::boot
