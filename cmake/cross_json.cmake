# nlohmann_json and CLI11 for a cross build. The libraries are header only, so the build machine's copy
# serves, but its package file adds the whole of /usr/include, whose C library headers must not
# reach the cross compiler. This gives the same nlohmann_json::nlohmann_json target over a folder
# that holds only the library's headers.
set(KELDAN_JSON_HEADERS /usr/include/nlohmann CACHE PATH "nlohmann_json headers for a cross build")
set(json_root ${CMAKE_BINARY_DIR}/cross-packages/json)
file(MAKE_DIRECTORY ${json_root}/include)
file(CREATE_LINK ${KELDAN_JSON_HEADERS} ${json_root}/include/nlohmann SYMBOLIC)
file(WRITE ${json_root}/nlohmann_jsonConfig.cmake
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
  "    INTERFACE_INCLUDE_DIRECTORIES ${json_root}/include)\n"
  "endif()\n")
file(WRITE ${json_root}/nlohmann_jsonConfigVersion.cmake
  "set(PACKAGE_VERSION 3)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(nlohmann_json_DIR ${json_root} CACHE PATH "" FORCE)

# CLI11 likewise: header only, its package file would add the whole of /usr/include.
set(KELDAN_CLI11_HEADERS /usr/include/CLI CACHE PATH "CLI11 headers for a cross build")
set(cli11_root ${CMAKE_BINARY_DIR}/cross-packages/cli11)
file(MAKE_DIRECTORY ${cli11_root}/include)
file(CREATE_LINK ${KELDAN_CLI11_HEADERS} ${cli11_root}/include/CLI SYMBOLIC)
file(WRITE ${cli11_root}/CLI11Config.cmake
  "if(NOT TARGET CLI11::CLI11)\n"
  "  add_library(CLI11::CLI11 INTERFACE IMPORTED)\n"
  "  set_target_properties(CLI11::CLI11 PROPERTIES\n"
  "    INTERFACE_INCLUDE_DIRECTORIES ${cli11_root}/include)\n"
  "endif()\n")
set(CLI11_DIR ${cli11_root} CACHE PATH "" FORCE)
