// Hidden boot-image nodes and the El Torito catalog (see boot_entries.h).
#include "tools/oscdimg/boot_entries.h"

#include <sys/stat.h>

namespace keldan::tools {
namespace {

// Adds boot files from outside the tree to a libisofs image and makes a no-emulation El Torito
// entry of each. For every file, addBootEntries() first creates a hidden root node, because the
// boot calls take a path within the image. The first entry also creates the catalog, and later
// ones are appended to it. The first failure ends the loop, and nodes added before it stay in the
// image.
constexpr int kHiddenEverywhere = LIBISO_HIDE_ON_RR | LIBISO_HIDE_ON_JOLIET | LIBISO_HIDE_ON_1999 |
                                  LIBISO_HIDE_ON_HFSPLUS | LIBISO_HIDE_ON_FAT |
                                  LIBISO_HIDE_BUT_WRITE;

// A root-level name that the source tree does not use.
std::string freeRootName(IsoImage* image, const std::string& base) {
  IsoDir* root = iso_image_get_root(image);
  std::string name = base;
  IsoNode* existing = nullptr;
  // If "boot-catalog" is taken, "boot-catalog-1" is tried next. A lookup error also ends the loop,
  // as only 1 means found.
  for (int n = 1; iso_dir_get_node(root, name.c_str(), &existing) == 1; ++n)
    name = base + "-" + std::to_string(n);
  return name;
}

bool addHiddenBootFile(IsoImage* image, const HostBootEntry& entry, size_t index,
                       std::string& isoPath, uint64_t& size, std::string& error) {
  struct stat info;
  if (stat(entry.hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "the boot file " + entry.hostPath + " does not exist";
    return false;
  }
  // An empty file would get a load size of 0 sectors.
  if (info.st_size == 0) {
    error = "the boot file " + entry.hostPath + " is empty";
    return false;
  }
  std::string name = freeRootName(image, "boot-image-" + std::to_string(index));
  IsoNode* node = nullptr;
  int rc = iso_tree_add_new_node(image, iso_image_get_root(image), name.c_str(),
                                 entry.hostPath.c_str(), &node);
  if (rc < 0) {
    error = "cannot add the boot file " + entry.hostPath + ": " + iso_error_to_msg(rc);
    return false;
  }
  iso_node_set_hidden(node, kHiddenEverywhere);
  isoPath = "/" + name;
  size = static_cast<uint64_t>(info.st_size);
  return true;
}

}  // namespace

// 2048 bytes give 4 sectors and 2049 give 5. Without the cap the cast would wrap, turning 65536
// sectors into 0.
uint16_t loadSectors(uint64_t bytes) {
  uint64_t sectors = (bytes + 511) / 512;
  return sectors > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(sectors);
}

bool addBootEntries(IsoImage* image, const std::vector<HostBootEntry>& entries,
                    std::string& error) {
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string isoPath;
    uint64_t size = 0;
    if (!addHiddenBootFile(image, entries[i], i, isoPath, size, error)) return false;
    ElToritoBootImage* boot = nullptr;
    int rc;
    // libisofs needs the boot image set once, with its catalog, before more can be added.
    if (i == 0) {
      std::string catalog = "/" + freeRootName(image, "boot-catalog");
      rc = iso_image_set_boot_image(image, isoPath.c_str(), ELTORITO_NO_EMUL, catalog.c_str(),
                                    &boot);
      if (rc >= 0) rc = iso_image_set_boot_catalog_hidden(image, kHiddenEverywhere);
    } else {
      rc = iso_image_add_boot_image(image, isoPath.c_str(), ELTORITO_NO_EMUL, 0, &boot);
    }
    if (rc < 0) {
      error = "cannot add the boot entry for " + entries[i].hostPath + ": " + iso_error_to_msg(rc);
      return false;
    }
    el_torito_set_boot_platform_id(boot, entries[i].platformId);
    // The library takes a short, so 65535 is passed as -1, with the same 16 bits.
    el_torito_set_load_size(boot, static_cast<short>(loadSectors(size)));
  }
  return true;
}

}  // namespace keldan::tools
