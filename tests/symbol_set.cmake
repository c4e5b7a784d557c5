# The library shows exactly its exports to the dynamic linker, and its soname.
add_test(NAME library.exported_symbols
  COMMAND ${CMAKE_COMMAND}
    -DLIBRARY=$<TARGET_FILE:kepra_math_c99l>
    -DMAP=${KEPRA_MATH_MAP}
    -DNM=${CMAKE_NM}
    -DREADELF=${CMAKE_READELF}
    -DSONAME=libkepra_math_c99l.so.${PROJECT_VERSION_MAJOR}
    -P ${CMAKE_CURRENT_LIST_DIR}/symbols/check_symbols.cmake)
