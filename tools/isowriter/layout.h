// Where everything of an image goes: the two directory trees in path-table order with their
// records sorted as ISO 9660 sets, the sectors of the descriptors, path tables, boot catalog,
// directories and file data, and which files share one copy of their data.
// Pure: it takes the image input and the list of identical files and reads nothing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/isowriter/image_input.h"

namespace keldan::iso {

constexpr uint32_t kSector = 2048;
// The largest extent of a file stored in several extents (a whole number of sectors).
constexpr uint64_t kMaxExtent = 0xFFFFF800ull;

// Record flags.
constexpr uint8_t kFlagExistence = 0x01;
constexpr uint8_t kFlagDirectory = 0x02;
constexpr uint8_t kFlagMultiExtent = 0x80;

// One directory record as it goes on the disc (besides "." and "..").
struct PlannedRecord {
  std::string id;  // identifier bytes
  uint32_t lba = 0;
  uint32_t size = 0;
  uint8_t flags = 0;
  size_t node = 0;
};

struct PlannedDir {
  size_t node = 0;
  size_t parent = 0;  // index in PlannedTree::dirs (0 for the root, whose parent is itself)
  std::string id;     // "\0" for the root
  uint32_t lba = 0;
  uint32_t size = 0;                   // bytes, whole sectors
  std::vector<PlannedRecord> records;  // sorted; a folder's record points at its PlannedDir
};

struct PlannedTree {
  std::vector<PlannedDir> dirs;  // path-table order
  uint32_t pathTableSize = 0;
  uint32_t lPathLba = 0, mPathLba = 0;
};

struct Layout {
  PlannedTree iso;
  PlannedTree joliet;  // empty when the image has no Joliet tree
  uint32_t bootRecordLba = 0, jolietDescriptorLba = 0, terminatorLba = 0, catalogLba = 0;
  uint32_t firstDataLba = 0;
  uint32_t totalSectors = 0;
  std::vector<uint32_t> dataLba;   // per ImageInput::files entry (a shared copy's LBA)
  std::vector<size_t> writeOrder;  // files whose bytes are written, in LBA order
};

// For each file, the index of the file whose copy it shares (itself when it has its own).
using SharedCopies = std::vector<size_t>;

// The layout, or false with a reason (a file too large for the options, an image over the
// size limit or over what ISO 9660 can address).
bool planLayout(const ImageInput& input, const SharedCopies& shared, Layout& layout,
                std::string& error);

// The records of one file: one, or one per extent of at most kMaxExtent bytes with the
// multi-extent flag on all but the last.
std::vector<PlannedRecord> fileRecords(const std::string& id, size_t node, uint32_t lba,
                                       uint64_t size, uint8_t flags);

// Bytes of a directory record and a path-table record with this identifier length.
uint32_t recordLength(size_t idLength);
uint32_t pathRecordLength(size_t idLength);

// The path of a node from the root ("/A/b"), for messages.
std::string nodePath(const ImageInput& input, size_t node);

}  // namespace keldan::iso
