# SPDX-License-Identifier: MIT
# The project as a subproject of another, by add_subdirectory and by
# FetchContent from this checkout.  The parent builds its own copy of the
# library with its own settings, so the sanitizer builds, whose flags it
# would not have, leave this to the others.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  return()
endif()
foreach(how add_subdirectory FetchContent)
  add_test(NAME subproject.${how}
    COMMAND ${CMAKE_COMMAND}
      -DHOW=${how}
      -DSOURCE=${PROJECT_SOURCE_DIR}
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/subproject/${how}
      -DVERSION=${PROJECT_VERSION}
      -DGENERATOR=${CMAKE_GENERATOR}
      -DMAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
      -DCC=${CMAKE_C_COMPILER}
      -DCXX=${CMAKE_CXX_COMPILER}
      -DSHARED=${KEPRA_MATH_SHARED}
      -P ${CMAKE_CURRENT_LIST_DIR}/subproject/run_subproject.cmake)
endforeach()
