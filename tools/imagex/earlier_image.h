// The earlier image a capture may build on: opened with wimlib and checked, or refused with the
// reason. It serves only when every check passes: the file is a whole WIM whose integrity table
// is there and holds; it holds exactly one image, of the requested name; its compression and
// chunk size are the ones the capture writes, without solid or pipable resources; our wimlib
// imagex made it (its record, see image_record.h, is there and readable); its metadata reads.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/imagex/capture_args.h"
#include "tools/imagex/wim_listing.h"

namespace keldan::tools {

struct EarlierImage {
  WimHandle wim;
  std::vector<ImageEntry> entries;
  std::map<std::string, size_t> byPath;  // entry path -> index in entries
  std::string digest;                    // hex, as recorded
  std::vector<uint64_t> fileKeys;        // sorted
  std::string description;
  bool boot = false;
  StoredBlobs blobs;
};

// False with the reason (a phrase that follows "the earlier image ") when it cannot serve.
bool openEarlierImage(const std::string& hostPath, const CaptureRequest& request,
                      EarlierImage& earlier, std::string& reason);

}  // namespace keldan::tools
