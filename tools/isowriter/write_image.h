// The whole write of one image file: identical files found, layout planned, the image written
// under a temporary name beside the target, read back and checked, and only then renamed to the
// target. Any failure (a check included) removes the temporary file and leaves the target as it
// was; the reason comes back as one line.
#pragma once
#include <functional>
#include <string>

#include "tools/isowriter/image_input.h"
#include "tools/isowriter/image_writer.h"

namespace keldan::iso {

// Runs on the temporary file between the write and the check (tests damage it here).
using AfterWriteFn = std::function<void(const std::string& tempPath)>;

bool writeIsoFile(const ImageInput& input, const std::string& targetPath,
                  const ProgressFn& progress, std::string& error,
                  const AfterWriteFn& afterWrite = nullptr);

}  // namespace keldan::iso
