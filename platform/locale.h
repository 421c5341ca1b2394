// The calling thread's locale: Windows keeps one per thread (the locale of the ANSI calls and of
// locale-dependent text); POSIX has no such thing.
#pragma once
#include <cstdint>

namespace keldan::platform {

// Chinese (PRC), the locale of the program's texts.
constexpr uint32_t kLocaleChinesePrc = 2052;  // 0x0804

// The thread's locale identifier; 0 on a host without thread locales (POSIX).
uint32_t threadLocale();

// Sets the thread's locale when it differs: true when the thread has that locale afterwards (on
// POSIX, where there is none to set, always true).
bool useThreadLocale(uint32_t locale);

}  // namespace keldan::platform
