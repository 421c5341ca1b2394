// ISO read-back for the tests (see iso_readback.h).
#include "tests/tools/iso_readback.h"

#include <cstring>

#include "tests/tools/libisofs_api.h"

namespace keldan::tools::test {
namespace {

// Reads an image in two independent ways. readIsoTree lets libisofs import the image and walks its
// nodes into a map keyed by full path, while the boot catalog and creation time are picked out of
// the raw bytes at fixed offsets, counted in sectors of this size. The byte readers take the whole
// image as a string and return an empty result when the descriptor they need is absent or cut off.
constexpr size_t kSector = 2048;

// Each byte goes through unsigned char first, since a signed char of 0x80 or more would spread its
// sign bit over the higher bytes. The four bytes from at must exist.
uint32_t le32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

uint16_t le16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                               static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The platform is passed in because a boot entry does not hold it: it stands in the validation
// entry or in the section header before it.
CatalogEntry entryAt(const std::string& bytes, size_t at, uint8_t platform) {
  CatalogEntry entry;
  entry.platformId = platform;
  entry.media = static_cast<uint8_t>(bytes[at + 1]);
  entry.loadSectors = le16(bytes, at + 6);
  entry.lba = le32(bytes, at + 8);
  return entry;
}

void collect(IsoDir* dir, const std::string& prefix, IsoTree& tree) {
  IsoDirIter* iter = nullptr;
  if (iso_dir_get_children(dir, &iter) < 0) return;
  IsoNode* node = nullptr;
  while (iso_dir_iter_next(iter, &node) == 1) {
    std::string path = prefix + "/" + iso_node_get_name(node);
    IsoEntry entry;
    entry.mtime = iso_node_get_mtime(node);
    if (iso_node_get_type(node) == LIBISO_DIR) {
      entry.folder = true;
      collect(reinterpret_cast<IsoDir*>(node), path, tree);
    } else if (iso_node_get_type(node) == LIBISO_FILE) {
      IsoFile* file = reinterpret_cast<IsoFile*>(node);
      // Asks for the block the file had in the imported image, which is the position a test can
      // check. Folders and other node types keep 0 for both block and size.
      iso_file_get_old_image_lba(file, &entry.lba, 0);
      entry.size = iso_file_get_size(file);
    }
    tree.entries[path] = entry;
  }
  iso_dir_iter_free(iter);
}

}  // namespace

bool readIsoTree(const std::string& isoPath, IsoTree& tree) {
  iso_init();
  IsoImage* image = nullptr;
  IsoDataSource* source = nullptr;
  IsoReadOpts* opts = nullptr;
  // The chain stops at the first failure and later pointers stay null, so the cleanup releases
  // exactly what was created.
  bool ok = iso_image_new("readback", &image) >= 0 &&
            iso_data_source_new_from_file(isoPath.c_str(), &source) >= 0 &&
            iso_read_opts_new(&opts, 0) >= 0 && iso_image_import(image, source, opts, nullptr) >= 0;
  if (ok) {
    const char* volume = iso_image_get_volume_id(image);
    tree.volumeId = volume ? volume : "";
    collect(iso_image_get_root(image), "", tree);
  }
  if (opts) iso_read_opts_free(opts);
  if (source) iso_data_source_unref(source);
  if (image) iso_image_unref(image);
  return ok;
}

std::vector<CatalogEntry> readBootCatalog(const std::string& bytes) {
  std::vector<CatalogEntry> entries;
  size_t brvd = 17 * kSector;
  if (bytes.size() < brvd + kSector || bytes[brvd] != 0 ||
      bytes.compare(brvd + 7, 9, "EL TORITO") != 0)
    return entries;
  size_t catalog = le32(bytes, brvd + 0x47) * kSector;
  if (bytes.size() < catalog + kSector || bytes[catalog] != 1) return entries;
  uint8_t platform = static_cast<uint8_t>(bytes[catalog + 1]);
  // The first 32 bytes of the catalog are the validation entry and the next 32 the default boot
  // entry, so sections start at 64.
  entries.push_back(entryAt(bytes, catalog + 32, platform));
  for (size_t at = catalog + 64; at + 32 <= catalog + kSector;) {
    unsigned char header = static_cast<unsigned char>(bytes[at]);
    // 0x90 marks a section header with more to follow and 0x91 the last one. A header at 64 with
    // two entries puts them at 96 and 128 and the next header at 160.
    if (header != 0x90 && header != 0x91) break;
    uint8_t sectionPlatform = static_cast<uint8_t>(bytes[at + 1]);
    uint16_t count = le16(bytes, at + 2);
    at += 32;
    for (uint16_t i = 0; i < count; ++i, at += 32)
      entries.push_back(entryAt(bytes, at, sectionPlatform));
    if (header == 0x91) break;
  }
  return entries;
}

std::string pvdCreationTime(const std::string& bytes) {
  size_t pvd = 16 * kSector;
  if (bytes.size() < pvd + kSector) return "";
  return bytes.substr(pvd + 813, 17);
}

}  // namespace keldan::tools::test
