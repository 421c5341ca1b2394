// The names of our record in the image's XML (see image_record.h).
#include "tools/imagex/image_record.h"

namespace keldan::tools {

const char* const kToolProperty = "KELDAN/TOOL";
const char* const kDigestProperty = "KELDAN/TREEDIGEST";
const char* const kFileKeysProperty = "KELDAN/FILEKEYS";
const char* const kWimlibToolMark = "keldan imagex 1 (wimlib)";
const char* const kWimgapiToolMark = "keldan imagex 1 (WIMGAPI)";

}  // namespace keldan::tools
