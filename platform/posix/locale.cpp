// The thread locale on POSIX: there is none; nothing to read or set.
#include "platform/locale.h"

namespace keldan::platform {

uint32_t threadLocale() { return 0; }

bool useThreadLocale(uint32_t) { return true; }

}  // namespace keldan::platform
