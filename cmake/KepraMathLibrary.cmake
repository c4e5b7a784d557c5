# SPDX-License-Identifier: MIT
# The C++ runtime libraries that the C++ compiler links implicitly
# (libstdc++, or libc++ and libc++abi), without the C runtime around them.
set(KEPRA_MATH_CXX_RUNTIME ${CMAKE_CXX_IMPLICIT_LINK_LIBRARIES})
list(FILTER KEPRA_MATH_CXX_RUNTIME INCLUDE REGEX "^(stdc\\+\\+|c\\+\\+|c\\+\\+abi)$")
list(REMOVE_DUPLICATES KEPRA_MATH_CXX_RUNTIME)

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
    PRIVATE ${KEPRA_MATH_PRIVATE_INCLUDES})
  target_compile_definitions(${name} PRIVATE ${KEPRA_MATH_MACHINE_DEFINITIONS})
  # Functions start on 64-byte lines: the time of a call then follows its
  # instructions alone, not where the link happened to place them (expm1's
  # unchanged code measured 9 % slower 32 bytes further on).
  target_compile_options(${name} PRIVATE ${KEPRA_MATH_WARNINGS} ${KEPRA_MATH_FP_FLAGS}
                                         -falign-functions=64)
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
  if(type STREQUAL "SHARED" AND WIN32)
    # kepra_math_c99l.dll, its import library libkepra_math_c99l.dll.a.  The
    # DLL exports what KEPRA_MATH_EXPORT marks as dllexport, and nothing
    # else.
    set_target_properties(${name} PROPERTIES PREFIX "" VERSION ${PROJECT_VERSION})
    target_compile_definitions(${name} PRIVATE KEPRA_MATH_BUILDING_DLL)
  elseif(type STREQUAL "SHARED")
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
  # For the archive these become link-only dependencies of its users.  The
  # C++ runtime is named as well as implied by the link language: a program
  # linked by the C compiler driver (a C-only project, pkg-config and cc)
  # gets it from nowhere else.
  target_link_libraries(${name} PRIVATE m)
  if(type STREQUAL "STATIC")
    target_link_libraries(${name} PRIVATE ${KEPRA_MATH_CXX_RUNTIME})
  endif()
endfunction()
