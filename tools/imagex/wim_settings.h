// A new, empty WIM with the compression of a capture request: maximum is LZX in 32 KiB chunks,
// fast is XPRESS (32 KiB chunks, wimlib's default), none stores.
#pragma once
#include <cstdint>
#include <string>

#include "tools/imagex/capture_args.h"
#include "tools/imagex/wim_listing.h"

namespace keldan::tools {

bool newWim(const CaptureRequest& request, WimHandle& wim, std::string& error);

// The compression type and chunk size a WIM written for the request has (as wimlib_wim_info
// gives them for the written file; a stored WIM has chunk size 0).
struct WimSettings {
  int compressionType = 0;
  uint32_t chunkSize = 0;
};
WimSettings writtenSettings(const CaptureRequest& request);

}  // namespace keldan::tools
