# The x86-64 builds of imagex.exe and oscdimg.exe for the X64 rows of the 32-bit KELDAN.EXE's
# catalogue: on a 64-bit Windows the imaging runs as a native 64-bit process against the system's
# own System32\wimgapi.dll, not through WOW64. They come from the same sources, configured for
# mingw-w64's x86-64 compiler (cmake/mingw-w64-x86_64.cmake) in a build of their own below this
# build's folder, which builds only the two programs (KELDAN_TOOLS_ONLY).
#
# Sets KELDAN_X64_IMAGEX and KELDAN_X64_OSCDIMG (the programs), KELDAN_X64_STRIP (the x86-64
# strip, which the catalogue uses on them) and the target keldan_x64_tools.
include(ExternalProject)
find_program(KELDAN_X64_STRIP x86_64-w64-mingw32-strip REQUIRED)
set(x64_dir ${CMAKE_BINARY_DIR}/x64-tools)
set(KELDAN_X64_IMAGEX ${x64_dir}/tools/imagex/imagex.exe CACHE INTERNAL "x86-64 imagex.exe")
set(KELDAN_X64_OSCDIMG ${x64_dir}/tools/oscdimg/oscdimg.exe CACHE INTERNAL "x86-64 oscdimg.exe")
set(x64_args -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
             -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DKELDAN_TOOLS_ONLY=ON)
foreach(launcher CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER)
  if(${launcher})
    list(APPEND x64_args -D${launcher}=${${launcher}})
  endif()
endforeach()
ExternalProject_Add(keldan_x64_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${x64_dir}
  CMAKE_ARGS ${x64_args}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${x64_dir} --target imagex oscdimg
  INSTALL_COMMAND ""
  # Its own build decides what is out of date; the catalogue packs what it left.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${KELDAN_X64_IMAGEX} ${KELDAN_X64_OSCDIMG})
