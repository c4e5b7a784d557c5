# SPDX-License-Identifier: MIT
# Installs the build tree into a fresh prefix and checks that everything a
# user needs is in place.
# -DBUILD_DIR -DPREFIX -DLIBDIR -DINCLUDEDIR -DSOURCE_HEADER -DVERSION_HEADER
# -DSONAME -DSHARED -DSTATIC (1 or ON: the shared library, the archive is
# built)
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(library_files)
set(absent)
foreach(kind SHARED STATIC)
  if(kind STREQUAL "SHARED")
    set(files ${LIBDIR}/${SONAME} ${LIBDIR}/libkepra_math_c99l.so)
  else()
    set(files ${LIBDIR}/libkepra_math_c99l.a)
  endif()
  if(${kind})
    list(APPEND library_files ${files})
  else()
    list(APPEND absent ${files})
  endif()
endforeach()
set(missing)
foreach(file
    ${library_files}
    ${INCLUDEDIR}/kepra/math_c99l.h
    ${INCLUDEDIR}/kepra/math_c99l_version.h
    ${LIBDIR}/cmake/KepraMathC99l/KepraMathC99lConfig.cmake
    ${LIBDIR}/cmake/KepraMathC99l/KepraMathC99lConfigVersion.cmake
    ${LIBDIR}/cmake/KepraMathC99l/KepraMathC99lTargets.cmake
    ${LIBDIR}/pkgconfig/kepra_math_c99l.pc)
  if(NOT EXISTS "${PREFIX}/${file}")
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()
foreach(file IN LISTS absent)
  if(EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "installed, but this build does not make it: ${file}")
  endif()
endforeach()

foreach(header math_c99l.h:${SOURCE_HEADER} math_c99l_version.h:${VERSION_HEADER})
  string(REGEX MATCH "^[^:]+" name "${header}")
  string(REGEX REPLACE "^[^:]+:" "" source "${header}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${source}"
                          "${PREFIX}/${INCLUDEDIR}/kepra/${name}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the installed ${name} differs from ${source}")
  endif()
endforeach()

# Only the public header and its version header are installed, not the
# library's internals.
file(GLOB_RECURSE headers RELATIVE "${PREFIX}" "${PREFIX}/*.h" "${PREFIX}/*.hpp")
list(SORT headers)
if(NOT headers STREQUAL "${INCLUDEDIR}/kepra/math_c99l.h;${INCLUDEDIR}/kepra/math_c99l_version.h")
  message(FATAL_ERROR "installed headers: ${headers}")
endif()
message(STATUS "installed into ${PREFIX}")
