// Which files of an image have identical bytes, so that their data is stored once.
//
// Files are grouped by size and only sizes shared by several files are looked at. A first look
// (the CRC-32 of a file's first and last 4 KiB) splits each size into groups of files that may be
// equal, so that files of one size but other contents are told apart without reading them whole.
// Within a group, two files are compared byte by byte; among more, a CRC-32 of each whole file
// narrows the candidates and a byte-by-byte comparison decides, so a checksum collision never
// merges different files. The result does not depend on how the candidates were found.
// Empty files, the boot catalog and boot files that carry a boot information table keep their
// own place. The same host path twice is one copy without reading.
#pragma once
#include <string>

#include "tools/isowriter/image_input.h"
#include "tools/isowriter/layout.h"

namespace keldan::iso {

// Every file maps to the first file (in ImageInput::files order) with the same bytes, or to
// itself; with `enabled` false, every file to itself. False with a reason when a file cannot
// be read.
bool findSharedCopies(const ImageInput& input, bool enabled, SharedCopies& shared,
                      std::string& error);

}  // namespace keldan::iso
