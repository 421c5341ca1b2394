// El Torito boot entries of the image: one no-emulation entry per boot file, each with its
// platform id (0x00 BIOS, 0xEF UEFI), the first one being the default entry.
//
// The boot files come from outside the source tree. Each is added as a node that is hidden in
// every directory tree but whose data is written, and the boot catalog is hidden the same way,
// so neither shows as a file on the disc.
// The load size (in 512-byte sectors, as El Torito counts for no-emulation) is the boot file's
// whole size rounded up, at most 65535 (the field's limit): the BIOS then loads the complete
// loader, which is what our 2048- and 4096-byte loaders need.
#pragma once
#include "tools/oscdimg/libisofs_api.h"

#include <cstdint>
#include <string>
#include <vector>

namespace keldan::tools {

struct HostBootEntry {
  uint8_t platformId = 0;
  std::string hostPath;
};

// Sectors of 512 bytes that cover `bytes`, capped at 65535.
uint16_t loadSectors(uint64_t bytes);

bool addBootEntries(IsoImage* image, const std::vector<HostBootEntry>& entries, std::string& error);

}  // namespace keldan::tools
