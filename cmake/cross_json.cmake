# nlohmann_json and CLI11 for a cross build. The libraries are header only, so the build machine's
# copy serves, but its package file adds the whole of /usr/include, whose C library headers must not
# reach the cross compiler. This gives the same targets over folders that hold only the libraries'
# headers.

# keldan_header_package(PACKAGE TARGET HEADERS SUBDIR [VERSION]): a package file for find_package
# (PACKAGE) that offers the INTERFACE target TARGET over HEADERS, linked in as include/SUBDIR;
# with VERSION, any requested version is accepted as that one.
function(keldan_header_package package target headers subdir)
  set(root ${CMAKE_BINARY_DIR}/cross-packages/${package})
  file(MAKE_DIRECTORY ${root}/include)
  file(CREATE_LINK ${headers} ${root}/include/${subdir} SYMBOLIC)
  file(WRITE ${root}/${package}Config.cmake
    "if(NOT TARGET ${target})\n"
    "  add_library(${target} INTERFACE IMPORTED)\n"
    "  set_target_properties(${target} PROPERTIES\n"
    "    INTERFACE_INCLUDE_DIRECTORIES ${root}/include)\n"
    "endif()\n")
  if(ARGC GREATER 4)
    file(WRITE ${root}/${package}ConfigVersion.cmake
      "set(PACKAGE_VERSION ${ARGV4})\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
  endif()
  set(${package}_DIR ${root} CACHE PATH "" FORCE)
endfunction()

set(KELDAN_JSON_HEADERS /usr/include/nlohmann CACHE PATH "nlohmann_json headers for a cross build")
keldan_header_package(nlohmann_json nlohmann_json::nlohmann_json ${KELDAN_JSON_HEADERS} nlohmann 3)
set(KELDAN_CLI11_HEADERS /usr/include/CLI CACHE PATH "CLI11 headers for a cross build")
keldan_header_package(CLI11 CLI11::CLI11 ${KELDAN_CLI11_HEADERS} CLI)
