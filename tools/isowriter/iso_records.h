// The bytes of ISO 9660 and El Torito structures: directory and path-table records, volume
// descriptors, the boot catalog and the boot information table. Pure functions of their
// fields; where each goes is layout.h's business.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/isowriter/image_input.h"

namespace keldan::iso {

void putLe16(std::string& out, size_t at, uint16_t value);
void putLe32(std::string& out, size_t at, uint32_t value);
void putBe16(std::string& out, size_t at, uint16_t value);
void putBe32(std::string& out, size_t at, uint32_t value);
void putBoth16(std::string& out, size_t at, uint16_t value);  // little- then big-endian
void putBoth32(std::string& out, size_t at, uint32_t value);

std::string directoryRecord(const std::string& id, uint32_t lba, uint32_t size,
                            const std::string& date, uint8_t flags);
std::string pathTableRecord(const std::string& id, uint32_t lba, uint16_t parent, bool bigEndian);

struct VolumeFields {
  bool joliet = false;     // supplementary descriptor with UCS-2 level 3 escape
  std::string volumeId;    // bytes as they go in the field (UCS-2 already for Joliet)
  uint32_t spaceSize = 0;  // sectors
  uint32_t pathTableSize = 0;
  uint32_t lPathLba = 0, mPathLba = 0;
  std::string rootRecord;  // 34 bytes
  std::string date;        // 17-byte volume date (creation and modification)
};
std::string volumeDescriptor(const VolumeFields& fields);
std::string bootRecordDescriptor(uint32_t catalogLba);
std::string terminatorDescriptor();

struct CatalogEntry {
  uint8_t platformId = 0;
  uint16_t loadSectors = 0;
  uint32_t lba = 0;
};
// One sector: validation entry (platform of the first entry), the default entry, then one
// section per run of entries with the same platform (the last marked final).
// False when the entries do not fit in one sector.
bool bootCatalog(const std::vector<CatalogEntry>& entries, std::string& sector);

// The 56 bytes that go at offset 8 of a boot file: the primary descriptor's LBA, the file's
// LBA and length, and the 32-bit sum of its little-endian words from byte 64 on.
std::string bootInfoTable(uint32_t pvdLba, uint32_t fileLba, uint32_t fileLength,
                          uint32_t checksum);

}  // namespace keldan::iso
