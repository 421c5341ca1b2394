# Fails the build when FILE is not exactly SIZE bytes (the catalogue rows have fixed sizes).
file(SIZE ${FILE} actual)
if(NOT actual EQUAL SIZE)
  message(FATAL_ERROR "${FILE} is ${actual} bytes, expected ${SIZE}")
endif()
