// ISO 9660 and El Torito byte structures (see iso_records.h).
#include "tools/isowriter/iso_records.h"

namespace keldan::iso {
namespace {

// The logical block size written into the descriptors, and also the length of each descriptor and
// of the boot catalog built here.
constexpr size_t kSectorBytes = 2048;

// Fills a fixed-width field in place; text beyond the width is dropped. For UCS-2 the padding is
// the big-endian blank 00 20, which lines up only if the text has an even number of bytes.
void putText(std::string& out, size_t at, size_t width, const std::string& text, bool ucs2) {
  for (size_t i = 0; i < width; ++i) {
    if (i < text.size())
      out[at + i] = text[i];
    else
      out[at + i] = ucs2 && i % 2 == 0 ? '\0' : ' ';
  }
}

}  // namespace

// The put functions overwrite bytes and do not grow the string, so the caller must have sized it
// to cover the whole value.
void putLe16(std::string& out, size_t at, uint16_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>(v >> 8);
}

void putLe32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void putBe16(std::string& out, size_t at, uint16_t v) {
  out[at] = static_cast<char>(v >> 8);
  out[at + 1] = static_cast<char>(v & 0xFF);
}

void putBe32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * (3 - i))) & 0xFF);
}

// Takes four bytes, one copy per byte order: 2048 (0x0800) is stored as 00 08 08 00.
void putBoth16(std::string& out, size_t at, uint16_t v) {
  putLe16(out, at, v);
  putBe16(out, at + 2, v);
}

void putBoth32(std::string& out, size_t at, uint32_t v) {
  putLe32(out, at, v);
  putBe32(out, at + 4, v);
}

std::string directoryRecord(const std::string& id, uint32_t lba, uint32_t size,
                            const std::string& date, uint8_t flags) {
  // Pads the record to an even length: a 1-byte identifier gives 34 bytes, an 8-byte one 42. The
  // total must fit the single length byte at offset 0. recordLength in layout.cpp repeats this
  // sum, and the two must agree or directory sizes will not match their contents.
  size_t length = 33 + id.size() + (id.size() % 2 == 0 ? 1 : 0);
  std::string r(length, '\0');
  r[0] = static_cast<char>(length);
  putBoth32(r, 2, lba);
  putBoth32(r, 10, size);
  // The date must be exactly 7 bytes; another length would shift the fields after it.
  r.replace(18, 7, date);
  r[25] = static_cast<char>(flags);
  putBoth16(r, 28, 1);  // volume sequence number
  r[32] = static_cast<char>(id.size());
  r.replace(33, id.size(), id);
  return r;
}

std::string pathTableRecord(const std::string& id, uint32_t lba, uint16_t parent, bool bigEndian) {
  // Byte 0 holds the identifier's length without the pad byte. The total must match
  // pathRecordLength in layout.cpp, which sizes the tables.
  std::string r(8 + id.size() + id.size() % 2, '\0');
  r[0] = static_cast<char>(id.size());
  if (bigEndian) {
    putBe32(r, 2, lba);
    putBe16(r, 6, parent);
  } else {
    putLe32(r, 2, lba);
    putLe16(r, 6, parent);
  }
  r.replace(8, id.size(), id);
  return r;
}

std::string volumeDescriptor(const VolumeFields& f) {
  std::string d(kSectorBytes, '\0');
  // Type 1 is the primary descriptor, type 2 a supplementary one.
  d[0] = f.joliet ? 2 : 1;
  d.replace(1, 5, "CD001");
  d[6] = 1;
  putText(d, 8, 32, "", f.joliet);  // system identifier
  putText(d, 40, 32, f.volumeId, f.joliet);
  putBoth32(d, 80, f.spaceSize);
  if (f.joliet) d.replace(88, 3, "%/E");  // UCS-2 level 3
  putBoth16(d, 120, 1);                   // volume set size
  putBoth16(d, 124, 1);                   // volume sequence number
  putBoth16(d, 128, static_cast<uint16_t>(kSectorBytes));
  putBoth32(d, 132, f.pathTableSize);
  // The fields for the optional second copies of the tables, at 144 and 152, stay zero, meaning
  // there are none.
  putLe32(d, 140, f.lPathLba);
  putBe32(d, 148, f.mPathLba);
  // Must be exactly 34 bytes, the length of a directory record with a 1-byte identifier, or the
  // fields behind it would move.
  d.replace(156, 34, f.rootRecord);
  putText(d, 190, 128, "", f.joliet);               // volume set
  putText(d, 318, 128, "", f.joliet);               // publisher
  putText(d, 446, 128, "", f.joliet);               // data preparer
  putText(d, 574, 128, "", f.joliet);               // application
  putText(d, 702, 37, "", f.joliet);                // copyright file
  putText(d, 739, 37, "", f.joliet);                // abstract file
  putText(d, 776, 37, "", f.joliet);                // bibliographic file
  d.replace(813, 17, f.date);                       // creation
  d.replace(830, 17, f.date);                       // modification
  d.replace(847, 17, std::string(16, '0') + '\0');  // expiration: not specified
  d.replace(864, 17, std::string(16, '0') + '\0');  // effective: not specified
  d[881] = 1;                                       // file structure version
  return d;
}

// Byte 0 stays zero, which is the type of a boot record. The catalog's address sits at the
// unaligned offset 0x47 that El Torito sets.
std::string bootRecordDescriptor(uint32_t catalogLba) {
  std::string d(kSectorBytes, '\0');
  d.replace(1, 5, "CD001");
  d[6] = 1;
  d.replace(7, 23, "EL TORITO SPECIFICATION");
  putLe32(d, 0x47, catalogLba);
  return d;
}

std::string terminatorDescriptor() {
  std::string d(kSectorBytes, '\0');
  d[0] = static_cast<char>(0xFF);
  d.replace(1, 5, "CD001");
  d[6] = 1;
  return d;
}

bool bootCatalog(const std::vector<CatalogEntry>& entries, std::string& sector) {
  sector.assign(kSectorBytes, '\0');
  if (entries.empty()) return false;
  // Validation entry: the words of its 32 bytes sum to zero.
  sector[0] = 1;
  sector[1] = static_cast<char>(entries[0].platformId);
  sector[30] = 0x55;
  sector[31] = static_cast<char>(0xAA);
  // The checksum field at offset 28 is still zero during the sum. For platform 0 the words that
  // count are 0x0001 and 0xAA55, together 0xAA56, so 0x55AA is stored and the total wraps to zero.
  uint16_t sum = 0;
  for (size_t i = 0; i < 32; i += 2)
    sum = static_cast<uint16_t>(sum + (static_cast<unsigned char>(sector[i]) |
                                       static_cast<unsigned char>(sector[i + 1]) << 8));
  putLe16(sector, 28, static_cast<uint16_t>(0x10000 - sum));

  auto putEntry = [&](size_t at, const CatalogEntry& e) {
    sector[at] = static_cast<char>(0x88);  // bootable; media 0: no emulation; segment 0: 0x7C0
    putLe16(sector, at + 6, e.loadSectors);
    putLe32(sector, at + 8, e.lba);
  };
  putEntry(32, entries[0]);
  // Offset 0 holds the validation entry and 32 the default entry, so sections start at 64.
  // Platforms 0, 0, 0xEF give a 0x90 header at 64 with one entry at 96, then a 0x91 header at 128
  // with its entry at 160.
  size_t at = 64;
  for (size_t i = 1; i < entries.size();) {
    size_t end = i;
    while (end < entries.size() && entries[end].platformId == entries[i].platformId) ++end;
    // Checks the header and its whole run before writing either. A single run can hold 61 entries
    // after the default one: 64 + 32 * 62 = 2048.
    if (at + 32 * (1 + end - i) > kSectorBytes) return false;
    sector[at] = static_cast<char>(end == entries.size() ? 0x91 : 0x90);
    sector[at + 1] = static_cast<char>(entries[i].platformId);
    putLe16(sector, at + 2, static_cast<uint16_t>(end - i));
    at += 32;
    for (; i < end; ++i, at += 32) putEntry(at, entries[i]);
  }
  return true;
}

std::string bootInfoTable(uint32_t pvdLba, uint32_t fileLba, uint32_t fileLength,
                          uint32_t checksum) {
  // The last 40 bytes stay zero as the reserved part of the table.
  std::string t(56, '\0');
  putLe32(t, 0, pvdLba);
  putLe32(t, 4, fileLba);
  putLe32(t, 8, fileLength);
  putLe32(t, 12, checksum);
  return t;
}

}  // namespace keldan::iso
