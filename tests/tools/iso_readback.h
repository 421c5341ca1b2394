// Reading back an ISO image in the tests: the directory tree through libisofs, and the
// volume descriptor and El Torito catalog straight from the bytes.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace keldan::tools::test {

struct IsoEntry {
  bool folder = false;
  uint32_t lba = 0;
  uint64_t size = 0;
  int64_t mtime = 0;
};

struct IsoTree {
  std::string volumeId;
  std::map<std::string, IsoEntry> entries;  // "/A/b.txt" -> entry
};

bool readIsoTree(const std::string& isoPath, IsoTree& tree);

struct CatalogEntry {
  uint8_t platformId = 0;
  uint8_t media = 0xFF;  // 0 = no emulation
  uint16_t loadSectors = 0;
  uint32_t lba = 0;
};

// The El Torito entries in catalog order; empty when the image has no boot record.
std::vector<CatalogEntry> readBootCatalog(const std::string& isoBytes);

// The primary volume descriptor's creation time field: 16 digits and the zone offset byte.
std::string pvdCreationTime(const std::string& isoBytes);

}  // namespace keldan::tools::test
