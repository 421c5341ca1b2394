// oscdimg's -t time stamp "mm/dd/yyyy,hh:mm:ss": checked and converted to seconds since the
// epoch, either as UTC (-g) or as the host's local time.
#pragma once
#include <cstdint>
#include <string>

namespace keldan::tools {

bool parseTimeStamp(const std::string& text, bool utc, int64_t& seconds);

}  // namespace keldan::tools
