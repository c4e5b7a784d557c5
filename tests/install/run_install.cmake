# SPDX-License-Identifier: MIT
# Installs the build tree into a fresh prefix and checks that everything a
# user needs is in place.
# -DBUILD_DIR -DPREFIX -DLIBDIR -DINCLUDEDIR -DSOURCE_HEADER -DSONAME
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(missing)
foreach(file
    ${LIBDIR}/${SONAME}
    ${LIBDIR}/libkepra_math_c99l.so
    ${INCLUDEDIR}/kepra/math_c99l.h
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

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SOURCE_HEADER}"
                        "${PREFIX}/${INCLUDEDIR}/kepra/math_c99l.h" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed header differs from ${SOURCE_HEADER}")
endif()

# Only the public header is installed, not the library's internals.
file(GLOB_RECURSE headers RELATIVE "${PREFIX}" "${PREFIX}/*.h" "${PREFIX}/*.hpp")
if(NOT headers STREQUAL "${INCLUDEDIR}/kepra/math_c99l.h")
  message(FATAL_ERROR "installed headers: ${headers}")
endif()
message(STATUS "installed into ${PREFIX}")
