# GoogleTest for a cross build: Debian ships its sources (libgtest-dev, libgmock-dev) but no
# Windows libraries, so they are built here with the cross compiler, giving the same GTest::
# targets that find_package(GTest) gives natively.
set(KELDAN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for a cross build")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${KELDAN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(lib gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()
