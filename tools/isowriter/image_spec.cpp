// Small constructors of an image spec (see image_spec.h).
#include "tools/isowriter/image_spec.h"

namespace keldan::iso {

// Starts an image spec whose node 0 is the root folder and appends file data, returning each
// item's index in files.
ImageSpec newImageSpec() {
  ImageSpec spec;
  Node root;
  root.folder = true;
  spec.nodes.push_back(root);
  return spec;
}

size_t addFileData(ImageSpec& spec, const std::string& hostPath, uint64_t size) {
  spec.files.push_back(FileData{hostPath, size, false, false});
  return spec.files.size() - 1;
}

size_t bootCatalogData(ImageSpec& spec) {
  if (spec.catalogData == kNoData) {
    spec.files.push_back(FileData{"", 2048, false, true});
    spec.catalogData = spec.files.size() - 1;
  }
  return spec.catalogData;
}

// Part sectors count as whole ones: 1025 bytes give 3. The cap keeps the 16-bit result from
// wrapping.
uint16_t wholeFileLoadSectors(uint64_t bytes) {
  uint64_t sectors = (bytes + 511) / 512;
  return sectors > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(sectors);
}

}  // namespace keldan::iso
