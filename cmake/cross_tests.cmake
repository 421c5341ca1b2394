# Test programs of a cross build run through CMAKE_CROSSCOMPILING_EMULATOR (Wine). Starting Wine
# costs far more than a test case, so each test program is one ctest entry that runs all its
# cases, in place of gtest_discover_tests' one entry per case. Every entry needs the run's Wine
# prefix, made afresh by the fixture test wine.prefix and ended by wine.stop.
set(KELDAN_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine/prefix)
add_test(NAME wine.prefix COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh start ${KELDAN_WINE_PREFIX})
add_test(NAME wine.stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh stop ${KELDAN_WINE_PREFIX})
set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)

# gtest_discover_tests(TARGET [TEST_PREFIX p] [PROPERTIES ...]) as one entry named p + TARGET,
# without the cases listed in KELDAN_WINE_LEAVE_OUT_<TARGET> (gtest patterns).
function(gtest_discover_tests target)
  cmake_parse_arguments(D "" "TEST_PREFIX" "PROPERTIES;EXTRA_ARGS" ${ARGN})
  set(name ${D_TEST_PREFIX}${target})
  set(filter "")
  if(KELDAN_WINE_LEAVE_OUT_${target})
    # Cases that need what only the POSIX build has (see tests/CMakeLists.txt).
    list(JOIN KELDAN_WINE_LEAVE_OUT_${target} ":" left_out)
    set(filter --gtest_filter=-${left_out})
  endif()
  add_test(NAME ${name} COMMAND ${target} ${D_EXTRA_ARGS} ${filter})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine)
  if(D_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${D_PROPERTIES})
  endif()
endfunction()
