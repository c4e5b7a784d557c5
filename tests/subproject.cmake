# SPDX-License-Identifier: MIT
# The project as a subproject of a C-only parent, by add_subdirectory and by
# FetchContent from this checkout.  The parent builds its own copy of the
# library with its own settings, so the sanitizer builds, whose flags it
# would not have, leave this to the others.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  return()
endif()
# way:library:whether the parent sets KEPRA_MATH_INSTALL:
# - add_subdirectory, shared, installing nothing of the library;
# - FetchContent, shared, installing it, and the installed program runs;
# - add_subdirectory with BUILD_SHARED_LIBS=OFF, the archive linked by the C
#   compiler driver, installing it too.
# A build of the static library alone runs the last, which the others run as
# well.
set(cases add_subdirectory:shared:no_install FetchContent:shared:install
          add_subdirectory:static:install)
if(NOT KEPRA_MATH_SHARED)
  set(cases add_subdirectory:static:install)
endif()
foreach(case IN LISTS cases)
  string(REPLACE ":" ";" case "${case}")
  list(GET case 0 how)
  list(GET case 1 library)
  list(GET case 2 install)
  if(library STREQUAL "shared")
    set(shared ON)
  else()
    set(shared OFF)
  endif()
  if(install STREQUAL "install")
    set(installs ON)
  else()
    set(installs OFF)
  endif()
  set(name subproject.${how}.${library}.${install})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND}
      -DHOW=${how}
      -DSOURCE=${PROJECT_SOURCE_DIR}
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/subproject/${how}-${library}-${install}
      -DVERSION=${PROJECT_VERSION}
      -DGENERATOR=${CMAKE_GENERATOR}
      -DMAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
      -DCC=${CMAKE_C_COMPILER}
      -DCXX=${CMAKE_CXX_COMPILER}
      "-DTOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}"
      -DSHARED=${shared}
      -DINSTALL=${installs}
      -P ${CMAKE_CURRENT_LIST_DIR}/subproject/run_subproject.cmake)
endforeach()
