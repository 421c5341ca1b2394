# Cross-compiles keldan for 64-bit Windows (x86_64-w64-mingw32, posix thread model, static).
# This is not a program we ship: it is the Wine test build for build machines whose kernel cannot
# run 32-bit code (no IA-32 emulation), where the 32-bit Wine cannot start at all. Same sources,
# same platform layer; see scripts/build-windows.sh.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KELDAN_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
