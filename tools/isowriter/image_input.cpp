// Small constructors of an image input (see image_input.h).
#include "tools/isowriter/image_input.h"

namespace keldan::iso {

// Starts an image input with its root folder at index 0 and adds file data to it, handing back
// indices into files.
ImageInput newImageInput() {
  ImageInput input;
  Node root;
  root.folder = true;
  input.nodes.push_back(root);
  return input;
}

size_t addFileData(ImageInput& input, const std::string& hostPath, uint64_t size) {
  input.files.push_back(FileData{hostPath, size, false, false});
  return input.files.size() - 1;
}

size_t bootCatalogData(ImageInput& input) {
  if (input.catalogData == kNoData) {
    input.files.push_back(FileData{"", 2048, false, true});
    input.catalogData = input.files.size() - 1;
  }
  return input.catalogData;
}

// Rounds up, so 513 bytes give 2 sectors; more than 33553920 bytes stay at 65535.
uint16_t wholeFileLoadSectors(uint64_t bytes) {
  uint64_t sectors = (bytes + 511) / 512;
  return sectors > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(sectors);
}

}  // namespace keldan::iso
