// Writes a laid-out image to the output in one pass: the system area, descriptors, path tables,
// boot catalog and directories from memory, then each stored file's bytes copied from its host
// file in large blocks (holes of sparse files are skipped, not written). Memory grows with the
// number of entries, not with their bytes. It does not check what it wrote (image_check.h).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "tools/isowriter/host_files.h"
#include "tools/isowriter/image_input.h"
#include "tools/isowriter/layout.h"

namespace keldan::iso {

// Called after each block with the bytes written so far and the image's size.
using ProgressFn = std::function<void(uint64_t done, uint64_t total)>;

// The sectors before the file data: system area, descriptors, path tables, catalog, directories.
bool metadataSectors(const ImageInput& input, const Layout& layout, std::string& bytes,
                     std::string& error);

bool writeImage(const ImageInput& input, const Layout& layout, HostWriter& out,
                const ProgressFn& progress, std::string& error);

}  // namespace keldan::iso
