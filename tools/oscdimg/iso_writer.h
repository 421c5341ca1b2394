// Writing a prepared libisofs image to the target file.
//
// The file-system options follow oscdimg's: plain ISO 9660 (no Joliet, no Rock Ridge);
// long names (-n) without ";1" version suffixes, deep and long paths; lower case kept (-d);
// every 8-bit character kept (-c, names already in code page 936); with all three the names
// go on the disc exactly as given (up to 96 bytes). Directory records carry each node's time,
// or the -t stamp (also in the volume descriptor), written in UTC with -g.
// Without -m an image larger than 681,984,000 bytes (a CD) is refused, as oscdimg does.
// The image goes to a temporary file beside the target and is renamed when complete.
#pragma once
#include "tools/oscdimg/libisofs_api.h"

#include <cstdint>
#include <optional>
#include <string>

namespace keldan::tools {

struct WriteOptions {
  bool longNames = false;
  bool keepLowerCase = false;
  bool ansiNames = false;
  bool noSizeLimit = false;
  bool timeIsUtc = false;
  std::optional<int64_t> timeStamp;
};

constexpr uint64_t kCdImageLimit = 681984000;

bool writeIsoImage(IsoImage* image, const WriteOptions& options, const std::string& targetHostPath,
                   std::string& error);

}  // namespace keldan::tools
