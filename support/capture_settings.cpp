// keldan's own section of SETTING.INI (see capture_settings.h).
#include "support/capture_settings.h"

#include "support/presets.h"

namespace keldan {

const char* const kKeldanSection = "KELDAN";
const char* const kFullCaptureKey = "Full capture";

bool fullCaptureInSettings(const std::string& workRoot) {
  return readPresetValue(workRoot + "SETTING.INI", kKeldanSection, kFullCaptureKey) == "Y";
}

}  // namespace keldan
