# SPDX-License-Identifier: MIT
# The library shows exactly its exports to the dynamic linker, and its soname.
# The binutils tools are used whatever the compiler, for their output format.
find_program(KEPRA_BINUTILS_NM nm REQUIRED)
find_program(KEPRA_BINUTILS_READELF readelf REQUIRED)
add_test(NAME library.exported_symbols
  COMMAND ${CMAKE_COMMAND}
    -DLIBRARY=$<TARGET_FILE:kepra_math_c99l>
    -DMAP=${KEPRA_MATH_MAP}
    -DNM=${KEPRA_BINUTILS_NM}
    -DREADELF=${KEPRA_BINUTILS_READELF}
    -DSONAME=libkepra_math_c99l.so.${PROJECT_VERSION_MAJOR}
    -P ${CMAKE_CURRENT_LIST_DIR}/symbols/check_symbols.cmake)
