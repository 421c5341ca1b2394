// The thread locale on Windows: GetThreadLocale and SetThreadLocale.
#include "platform/locale.h"

#include <windows.h>

namespace keldan::platform {

uint32_t threadLocale() { return ::GetThreadLocale(); }

bool useThreadLocale(uint32_t locale) {
  if (::GetThreadLocale() != locale) ::SetThreadLocale(locale);
  return ::GetThreadLocale() == locale;
}

}  // namespace keldan::platform
