# SPDX-License-Identifier: MIT
# The library shows exactly its exports to the dynamic linker, and its soname;
# the committed symbols file lists exactly those exports.
# The binutils tools are used whatever the compiler, for their output format.
# A DLL shows its export table instead, checked against the same symbols file.
if(WIN32 AND KEPRA_MATH_SHARED)
  add_test(NAME library.exported_symbols
    COMMAND ${CMAKE_COMMAND}
      -DLIBRARY=$<TARGET_FILE:kepra_math_c99l>
      -DOBJDUMP=${CMAKE_OBJDUMP}
      -DSYMBOLS=${PROJECT_SOURCE_DIR}/abi/libkepra_math_c99l.symbols
      -DDLL_NAME=$<TARGET_FILE_NAME:kepra_math_c99l>
      -P ${CMAKE_CURRENT_LIST_DIR}/symbols/check_dll_exports.cmake)
  return()
endif()
if(NOT KEPRA_MATH_SHARED)
  kepra_skip_without_shared_object(library.exported_symbols
    "reads the dynamic symbol table and the soname of the shared object")
  kepra_skip_without_shared_object(library.symbols_file
    "compares the symbols file with the shared object's dynamic symbols")
  return()
endif()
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
add_test(NAME library.symbols_file
  COMMAND ${CMAKE_COMMAND}
    -DLIBRARY=$<TARGET_FILE:kepra_math_c99l>
    -DSYMBOLS=${PROJECT_SOURCE_DIR}/abi/libkepra_math_c99l.symbols
    -DNM=${KEPRA_BINUTILS_NM}
    -DSONAME=libkepra_math_c99l.so.${PROJECT_VERSION_MAJOR}
    -DVERSION=${PROJECT_VERSION}
    -P ${CMAKE_CURRENT_LIST_DIR}/symbols/check_symbols_file.cmake)
