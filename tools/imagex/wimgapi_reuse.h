// Whether the WIMGAPI build of imagex may keep an earlier WIM in place of a capture: the facts
// read from that WIM (wimgapi_earlier.h) against the capture asked for and the tree's digest now
// (tree_walk_win32.h). It may only when every check passes: one whole WIM (no split part, no
// resource-only or metadata-only file) of exactly one image of the requested name; written with
// the compression asked for; made by our WIMGAPI imagex (its TOOL) with a readable tree digest;
// the boot flag and the description asked for; and that digest is the tree's. Pure.
#pragma once
#include <cstdint>
#include <string>

#include "tools/imagex/capture_args.h"
#include "tools/imagex/wimgapi_record.h"

namespace keldan::tools {

struct EarlierWimFacts {
  uint32_t imageCount = 0;
  uint32_t totalParts = 0;
  uint32_t attributes = 0;   // WIM_INFO's WimAttributes
  uint32_t compression = 0;  // WIMGAPI's type (wimgapiCompression)
  uint32_t bootIndex = 0;    // 0: no boot image
  ImageInformation information;  // image 1's
};

// "" when the earlier WIM may be kept; else why the tree is captured, a phrase such as "the
// earlier image was made by another tool" or "the tree has changed since the earlier image".
// treeDigest: the tree's digest in hex, as the earlier image records it.
std::string reuseRefusal(const EarlierWimFacts& earlier, const CaptureRequest& request,
                         const std::string& treeDigest);

}  // namespace keldan::tools
