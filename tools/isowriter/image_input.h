// What an ISO image is to hold, before any sector is placed: the folder tree with each entry's
// names, times and visibility, the file contents by host path, the El Torito entries and the
// volume-wide options. Filled by tree_builder.h and the tools' option parsers; laid out by
// layout.h. It reads no file and knows no tool's command line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace keldan::iso {

constexpr size_t kNoData = static_cast<size_t>(-1);

// A moment and the zone offset it is written with (minutes east of UTC, a multiple of 15).
struct Stamp {
  int64_t seconds = 0;
  int offsetMinutes = 0;
};

// Where a file's bytes come from.
struct FileData {
  std::string hostPath;
  uint64_t size = 0;
  bool bootInfoTable = false;  // bytes 8..63 are replaced by the El Torito boot information table
  bool bootCatalog = false;    // the boot catalog itself, not a host file
};

struct Node {
  std::string name;      // UTF-8, as in the source tree
  std::string ansiName;  // the same name in code page 936
  bool folder = false;
  size_t parent = 0;      // the folder that holds it (the root holds itself)
  size_t data = kNoData;  // index into ImageInput::files for a file
  Stamp time;
  bool hideIso = false;          // left out of the ISO 9660 tree (its data is still written)
  bool hideJoliet = false;       // left out of the Joliet tree
  bool existenceBit = false;     // ISO 9660 "hidden" (existence) flag set on its record
  std::vector<size_t> children;  // node indices
};

// How ISO 9660 file identifiers are made from names.
struct NameRules {
  size_t maxLength = 12;   // bytes of name plus extension (8.3 counts as 12)
  bool eightThree = true;  // at most 8 bytes of name and 3 of extension
  bool keepLowerCase = false;
  bool relaxed = false;   // every printable 7-bit character but '/' is kept
  bool ansi = false;      // bytes of 0x80 and above (code page 936) are kept
  bool multiDot = false;  // dots before the last one are kept
  bool version = true;    // ";1" after file names
  bool forceDot = true;   // a file name without extension still ends in "."
};

struct BootEntry {
  uint8_t platformId = 0x00;  // 0x00 x86 BIOS, 0xEF UEFI
  size_t data = kNoData;      // index into ImageInput::files
  uint16_t loadSectors = 0;   // 512-byte sectors the firmware loads
};

struct ImageInput {
  std::string volumeId;      // bytes for the primary descriptor, at most 32
  std::string volumeIdUtf8;  // for the Joliet descriptor
  NameRules names;
  bool joliet = false;
  size_t jolietMaxChars = 64;
  bool multiExtent = true;  // files of 4 GiB and more are allowed (split into extents)
  bool storeIdenticalOnce = false;
  uint64_t sizeLimit = 0;  // 0: none
  Stamp volumeTime;
  std::vector<Node> nodes;  // nodes[0] is the root folder
  std::vector<FileData> files;
  std::vector<BootEntry> boot;   // the first one is the default entry
  size_t catalogData = kNoData;  // index of the boot catalog in files when there are entries
};

// A new image with an empty root folder.
ImageInput newImageInput();

// Adds a file's data that no tree entry needs to name (a boot file outside the tree).
size_t addFileData(ImageInput& input, const std::string& hostPath, uint64_t size);
// Adds the boot catalog's data (one sector) once and gives its index.
size_t bootCatalogData(ImageInput& input);
// 512-byte sectors that cover `bytes`, at most 65535: what the firmware loads of a whole file.
uint16_t wholeFileLoadSectors(uint64_t bytes);

}  // namespace keldan::iso
