// Parsing a written image back and comparing it with its layout (see image_check.h).
#include "tools/isowriter/image_check.h"

#include "tools/isowriter/host_files.h"

namespace keldan::iso {
namespace {

// Reads a written image back from disk and compares its structures with the layout, stopping at
// the first difference. Checker::run checks the file size, the primary descriptor, the boot record
// and terminator, both path tables and then each directory, repeats the tree checks for Joliet,
// and ends with the boot catalog. Each step reads its sectors through one HostReader and decodes
// them with the small byte-order helpers. Failures leave their text in error_, which run hands to
// the caller.
uint32_t le16(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at]) |
                               static_cast<unsigned char>(b[at + 1]) << 8);
}
// The casts to unsigned char keep bytes of 0x80 and above from being sign-extended: bytes 01 80
// give 0x0180.
uint32_t be16(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at]) << 8 |
                               static_cast<unsigned char>(b[at + 1]));
}
uint32_t le32(const std::string& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }
uint32_t be32(const std::string& b, size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }
// The number is stored twice in 8 bytes, little-endian first: 2048 is 00 08 00 00 00 00 08 00.
// value is set even when the two halves disagree.
bool both32(const std::string& b, size_t at, uint32_t& value) {
  value = le32(b, at);
  return be32(b, at + 4) == value;
}

// The fields of a directory record that are compared with the plan, as parseDirectory takes them
// from the raw bytes.
struct ParsedRecord {
  std::string id;
  uint32_t lba = 0, size = 0;
  uint8_t flags = 0;
};

// Holds references to the input and layout, so both must outlive it.
class Checker {
 public:
  Checker(const ImageInput& input, const Layout& layout) : input_(input), layout_(layout) {}
  bool run(const std::string& path, std::string& error);

 private:
  bool read(uint32_t lba, uint64_t bytes, std::string& out);
  // Returns false so that a check can record its message and leave in one statement.
  bool fail(const std::string& what) {
    error_ = what;
    return false;
  }
  bool descriptor(uint32_t lba, bool joliet, const PlannedTree& tree);
  bool descriptorSequence();
  bool pathTable(const PlannedTree& tree, bool bigEndian, const std::string& name);
  bool directory(const PlannedTree& tree, const PlannedDir& dir, const std::string& name);
  bool parseDirectory(const std::string& bytes, std::vector<ParsedRecord>& records);
  bool catalog();
  // Sizes are rounded up to whole sectors: with 2048-byte sectors, 2049 bytes at sector 100 need
  // totalSectors of at least 102. The 64-bit sum cannot wrap.
  bool extentInside(uint32_t lba, uint64_t size) const {
    return uint64_t{lba} + (size + kSector - 1) / kSector <= layout_.totalSectors;
  }

  const ImageInput& input_;
  const Layout& layout_;
  HostReader reader_;
  std::string error_;
};

// Succeeds only when all the bytes could be read; readAt puts its own message into error_.
bool Checker::read(uint32_t lba, uint64_t bytes, std::string& out) {
  out.assign(bytes, '\0');
  return reader_.readAt(uint64_t{lba} * kSector, &out[0], bytes, error_);
}

bool Checker::descriptor(uint32_t lba, bool joliet, const PlannedTree& tree) {
  std::string d;
  if (!read(lba, kSector, d)) return false;
  std::string name = joliet ? "the Joliet descriptor" : "the primary descriptor";
  if (d[0] != (joliet ? 2 : 1) || d.compare(1, 5, "CD001") != 0 || d[6] != 1)
    return fail(name + " is not where it belongs");
  // Type 2 marks any supplementary descriptor; the escape sequence is what makes it Joliet.
  if (joliet && d.compare(88, 3, "%/E") != 0) return fail(name + " lacks the UCS-2 escape");
  uint32_t space = 0, ptSize = 0, rootLba = 0, rootSize = 0;
  // Both descriptors must give the size of the whole image, not of their own tree.
  if (!both32(d, 80, space) || space != layout_.totalSectors)
    return fail(name + " gives a wrong volume size");
  if (le16(d, 128) != kSector || be16(d, 130) != kSector)
    return fail(name + " gives a wrong block size");
  // Each table position is stored in the byte order of the table it points at, so the L table's is
  // read with le32 and the M table's with be32.
  if (!both32(d, 132, ptSize) || ptSize != tree.pathTableSize || le32(d, 140) != tree.lPathLba ||
      be32(d, 148) != tree.mPathLba)
    return fail(name + " points at wrong path tables");
  // The root record is 34 bytes: 33 fixed ones and a one-byte identifier. Offsets 158 and 166 are
  // its bytes 2 and 10, the same places parseDirectory reads.
  if (static_cast<unsigned char>(d[156]) != 34 || !both32(d, 158, rootLba) ||
      !both32(d, 166, rootSize) || rootLba != tree.dirs[0].lba || rootSize != tree.dirs[0].size)
    return fail(name + " has a wrong root record");
  return true;
}

bool Checker::descriptorSequence() {
  std::string d;
  // The boot record is present only when there are boot entries, so without them only the
  // terminator is checked.
  if (!input_.boot.empty()) {
    if (!read(layout_.bootRecordLba, kSector, d)) return false;
    if (d[0] != 0 || d.compare(1, 5, "CD001") != 0 ||
        d.compare(7, 23, "EL TORITO SPECIFICATION") != 0 || le32(d, 0x47) != layout_.catalogLba)
      return fail("the boot record is wrong");
  }
  if (!read(layout_.terminatorLba, kSector, d)) return false;
  if (static_cast<unsigned char>(d[0]) != 0xFF || d.compare(1, 5, "CD001") != 0)
    return fail("the descriptor set terminator is missing");
  return true;
}

// Walks the table in step with tree.dirs, so the order of the entries is checked as well as their
// contents.
bool Checker::pathTable(const PlannedTree& tree, bool bigEndian, const std::string& name) {
  std::string t;
  if (!read(bigEndian ? tree.mPathLba : tree.lPathLba, tree.pathTableSize, t)) return false;
  size_t at = 0;
  for (size_t k = 0; k < tree.dirs.size(); ++k) {
    const PlannedDir& dir = tree.dirs[k];
    size_t len = static_cast<unsigned char>(t[at]);
    if (len != dir.id.size() || at + 8 + len > t.size()) return fail(name + " breaks off");
    uint32_t lba = bigEndian ? be32(t, at + 2) : le32(t, at + 2);
    // Folder numbers in the table start at 1 while indices in dirs start at 0: a folder directly
    // under the root has dir.parent 0 and must carry 1.
    uint32_t parent = bigEndian ? be16(t, at + 6) : le16(t, at + 6);
    if (lba != dir.lba || parent != dir.parent + 1 || t.compare(at + 8, len, dir.id) != 0)
      return fail(name + " entry " + std::to_string(k + 1) + " is wrong");
    // Entries are padded to an even length: an identifier of 3 bytes takes 8 + 3 + 1 = 12 bytes.
    at += 8 + len + len % 2;
  }
  // Bytes left after the last planned folder are an error too.
  return at == t.size() || fail(name + " is longer than its folders");
}

// Takes bytes as whole sectors and appends the records in disk order, with "." and ".." included.
bool Checker::parseDirectory(const std::string& bytes, std::vector<ParsedRecord>& records) {
  for (size_t sector = 0; sector < bytes.size(); sector += kSector) {
    for (size_t at = sector; at < sector + kSector;) {
      size_t len = static_cast<unsigned char>(bytes[at]);
      // A zero length byte means the rest of the sector is padding, because records do not cross
      // sectors; parsing goes on at the next one.
      if (len == 0) break;
      // The identifier length is read only if that byte lies in this sector. Otherwise the test
      // below rejects the record, as even the least length of 34 would run past the end.
      size_t idLen = at + 33 <= sector + kSector ? static_cast<unsigned char>(bytes[at + 32]) : 0;
      if (len < 34 || at + len > sector + kSector || 33 + idLen > len)
        return fail("a directory record crosses its sector or is cut short");
      ParsedRecord r;
      if (!both32(bytes, at + 2, r.lba) || !both32(bytes, at + 10, r.size))
        return fail("a directory record's two byte orders disagree");
      r.flags = static_cast<uint8_t>(bytes[at + 25]);
      r.id = bytes.substr(at + 33, idLen);
      records.push_back(r);
      at += len;
    }
  }
  return true;
}

bool Checker::directory(const PlannedTree& tree, const PlannedDir& dir, const std::string& name) {
  std::string bytes;
  std::vector<ParsedRecord> records;
  if (!read(dir.lba, dir.size, bytes) || !parseDirectory(bytes, records)) return false;
  std::string where = name + " folder at sector " + std::to_string(dir.lba);
  const PlannedDir& parent = tree.dirs[dir.parent];
  // The plan does not list the "." and ".." records, so the disk must hold two more.
  if (records.size() != dir.records.size() + 2) return fail(where + " has a wrong entry count");
  if (records[0].id != std::string(1, '\0') || records[0].lba != dir.lba ||
      records[0].size != dir.size || records[1].id != std::string(1, '\1') ||
      records[1].lba != parent.lba || records[1].size != parent.size)
    return fail(where + " has wrong \".\" or \"..\" records");
  // Records are compared by position, so a right record in the wrong place fails.
  for (size_t i = 0; i < dir.records.size(); ++i) {
    const ParsedRecord& got = records[i + 2];
    const PlannedRecord& want = dir.records[i];
    if (got.id != want.id || got.lba != want.lba || got.size != want.size ||
        got.flags != want.flags)
      return fail(where + ": the record of " + nodePath(input_, want.node) + " is wrong");
    // The position already equals the planned one, so this tests the layout itself against the
    // volume size.
    if (!extentInside(got.lba, got.size))
      return fail(where + ": " + nodePath(input_, want.node) + " lies outside the image");
  }
  return true;
}

bool Checker::catalog() {
  std::string c;
  if (!read(layout_.catalogLba, kSector, c)) return false;
  uint32_t sum = 0;
  // The sixteen 16-bit words of the validation entry must add up to a multiple of 65536; its
  // checksum word is chosen to make that so.
  for (size_t i = 0; i < 32; i += 2) sum += le16(c, i);
  if (c[0] != 1 || static_cast<unsigned char>(c[30]) != 0x55 ||
      static_cast<unsigned char>(c[31]) != 0xAA || (sum & 0xFFFF) != 0)
    return fail("the boot catalog's validation entry is wrong");
  std::vector<size_t> entryAt = {32};
  // The default entry has no section header, so its platform comes from the validation entry.
  std::vector<uint8_t> platform = {static_cast<uint8_t>(c[1])};
  // Each section is a 32-byte header followed by its entries: a header at 64 with a count of 2
  // puts entries at 96 and 128 and the next header at 160. With a single boot entry the loop does
  // not run.
  for (size_t at = 64; at + 32 <= kSector && entryAt.size() < input_.boot.size();) {
    unsigned char header = static_cast<unsigned char>(c[at]);
    if (header != 0x90 && header != 0x91) return fail("a boot catalog section is missing");
    uint32_t count = le16(c, at + 2);
    for (uint32_t k = 0; k < count; ++k) {
      entryAt.push_back(at + 32 * (k + 1));
      platform.push_back(static_cast<uint8_t>(c[at + 1]));
    }
    at += 32 * (count + 1);
  }
  if (entryAt.size() != input_.boot.size()) return fail("the boot catalog has a wrong entry count");
  for (size_t i = 0; i < entryAt.size(); ++i) {
    const BootEntry& want = input_.boot[i];
    size_t at = entryAt[i];
    // A large section count can give offsets past the sector, so the bound is tested before any
    // byte of the entry is read.
    if (at + 32 > kSector || static_cast<unsigned char>(c[at]) != 0x88 || c[at + 1] != 0 ||
        platform[i] != want.platformId || le16(c, at + 6) != want.loadSectors ||
        le32(c, at + 8) != layout_.dataLba[want.data] || le32(c, at + 8) >= layout_.totalSectors)
      return fail("boot catalog entry " + std::to_string(i + 1) + " is wrong");
  }
  return true;
}

bool Checker::run(const std::string& path, std::string& error) {
  bool ok = reader_.open(path, error_);
  // The exact size is checked first, so a cut or overlong image is reported as such and not as a
  // damaged structure.
  if (ok && reader_.size() != uint64_t{layout_.totalSectors} * kSector)
    ok = fail("the image has " + std::to_string(reader_.size()) + " bytes instead of " +
              std::to_string(uint64_t{layout_.totalSectors} * kSector));
  // The && chain stops at the first failing check, so its message is not overwritten by a later
  // one.
  ok = ok && descriptor(16, false, layout_.iso) && descriptorSequence() &&
       pathTable(layout_.iso, false, "the L path table") &&
       pathTable(layout_.iso, true, "the M path table");
  for (size_t i = 0; ok && i < layout_.iso.dirs.size(); ++i)
    ok = directory(layout_.iso, layout_.iso.dirs[i], "the ISO 9660");
  if (ok && input_.joliet) {
    ok = descriptor(layout_.jolietDescriptorLba, true, layout_.joliet) &&
         pathTable(layout_.joliet, false, "the Joliet L path table") &&
         pathTable(layout_.joliet, true, "the Joliet M path table");
    for (size_t i = 0; ok && i < layout_.joliet.dirs.size(); ++i)
      ok = directory(layout_.joliet, layout_.joliet.dirs[i], "the Joliet");
  }
  if (ok && !input_.boot.empty()) ok = catalog();
  if (!ok) error = error_;
  return ok;
}

}  // namespace

bool checkImage(const std::string& path, const ImageInput& input, const Layout& layout,
                std::string& error) {
  Checker checker(input, layout);
  return checker.run(path, error);
}

}  // namespace keldan::iso
