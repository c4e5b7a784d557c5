# SPDX-License-Identifier: MIT
# kepra_math_add_library(NAME SHARED|STATIC): the library's 21 units as one
# library.  Used for the library itself, its static form and the test-only
# variants built from the same units.
#
# Both forms are built with hidden visibility, so that only the 26 exports
# are default-visible: the shared object shows nothing else, and the archive
# adds nothing to the exports of a shared object it is linked into.  The
# archive is position-independent for the same reason.
function(kepra_math_add_library name type)
  add_library(${name} ${type} ${KEPRA_MATH_SOURCES})
  target_include_directories(${name}
    PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
           $<BUILD_INTERFACE:${KEPRA_MATH_GENERATED_INCLUDE}>
           $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    PRIVATE ${PROJECT_SOURCE_DIR}/libs/math/src/tr1)
  target_compile_options(${name} PRIVATE ${KEPRA_MATH_WARNINGS} ${KEPRA_MATH_FP_FLAGS})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
  if(type STREQUAL "SHARED")
    set_target_properties(${name} PROPERTIES
      VERSION ${PROJECT_VERSION}
      SOVERSION ${PROJECT_VERSION_MAJOR}
      LINK_DEPENDS ${KEPRA_MATH_MAP})
    target_link_options(${name} PRIVATE
      "LINKER:--version-script=${KEPRA_MATH_MAP}" "LINKER:--no-undefined")
  else()
    # libkepra_math_c99l.a, also when built beside the shared library.
    set_target_properties(${name} PROPERTIES OUTPUT_NAME kepra_math_c99l)
  endif()
  # For the archive this becomes a link dependency of its users, as the
  # C++ runtime does through the link language.
  target_link_libraries(${name} PRIVATE m)
endfunction()
