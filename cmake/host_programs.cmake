# Programs that run on the build machine while the build runs (keldan-pack, keldan-make-bcd).
# A native build makes them itself; a cross build takes them from the native build folder given
# as KELDAN_HOST_TOOLS, so that nothing built for Windows has to run during the build.
set(KELDAN_HOST_TOOLS "" CACHE PATH "Native build folder holding keldan-pack and keldan-make-bcd (cross builds)")

# keldan_host_program(NAME SOURCES... LIBS libs...): the program NAME, built here or imported.
function(keldan_host_program name)
  cmake_parse_arguments(H "" "" "LIBS" ${ARGN})
  if(NOT CMAKE_CROSSCOMPILING)
    add_executable(${name} ${H_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${H_LIBS})
    return()
  endif()
  find_program(KELDAN_HOST_${name} ${name} PATHS ${KELDAN_HOST_TOOLS} PATH_SUFFIXES boot resources
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  set(path ${KELDAN_HOST_${name}})
  if(NOT path)
    message(FATAL_ERROR "A cross build runs ${name} on the build machine: build it natively and "
                        "pass its folder as -DKELDAN_HOST_TOOLS=... (scripts/build-windows.sh does)")
  endif()
  add_executable(${name} IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${path} CROSSCOMPILING_EMULATOR "")
endfunction()
