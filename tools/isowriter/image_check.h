// The read-back check of a written image: the bytes on disk are parsed afresh (descriptors,
// both path tables, every directory of both trees, each extent against the volume size, the
// boot catalog) and compared with what the layout meant to write. File contents are not
// re-read. Reports the first difference.
#pragma once
#include <string>

#include "tools/isowriter/image_input.h"
#include "tools/isowriter/layout.h"

namespace keldan::iso {

bool checkImage(const std::string& path, const ImageInput& input, const Layout& layout,
                std::string& error);

}  // namespace keldan::iso
