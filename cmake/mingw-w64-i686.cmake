# Cross-compiles keldan for 32-bit Windows with Debian's mingw-w64 (i686-w64-mingw32, posix
# thread model, static): KELDAN.EXE, the program people run.
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
#
# The tests run under Wine: pass -DCMAKE_CROSSCOMPILING_EMULATOR=scripts/wine-run.sh and ctest
# starts every test program through it.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KELDAN_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
