# What every mingw-w64 toolchain file of keldan shares; the including file sets
# KELDAN_MINGW_TRIPLE and CMAKE_SYSTEM_PROCESSOR first. Everything links statically (libstdc++,
# libgcc, winpthread, zlib), so the programs need nothing beside the system's own DLLs.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${KELDAN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELDAN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KELDAN_MINGW_TRIPLE}-windres)
set(CMAKE_ASM_COMPILER ${KELDAN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_STRIP ${KELDAN_MINGW_TRIPLE}-strip)
set(CMAKE_OBJDUMP ${KELDAN_MINGW_TRIPLE}-objdump)

# Libraries and headers of the target come from the mingw-w64 sysroot only; programs (nasm, the
# host helpers) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KELDAN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives (libz.a) before import libraries (libz.dll.a).
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(ZLIB_USE_STATIC_LIBS ON)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Windows XP and later: the Unicode calls of the platform layer, no newer API by accident.
set(CMAKE_C_FLAGS_INIT "-D_WIN32_WINNT=0x0501 -DUNICODE -D_UNICODE")
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0501 -DUNICODE -D_UNICODE")
