# SPDX-License-Identifier: MIT
# The installed .pc file finds the prefix from where it lies: installed with
# a relative --prefix it names the tree it is in, and after the tree is moved
# the consumer programs build and run against the new place.
# -DBUILD_DIR -DLIBDIR -DINCLUDEDIR -DWORK_DIR and what run_pkg_config.cmake takes
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/pkg_config_consumers.cmake)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix relprefix
                WORKING_DIRECTORY "${WORK_DIR}" OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install --prefix relprefix failed: ${rc}")
endif()
file(READ "${WORK_DIR}/relprefix/${LIBDIR}/pkgconfig/kepra_math_c99l.pc" pc)
if(NOT pc MATCHES "\nprefix=\\\${pcfiledir}/")
  message(FATAL_ERROR "the .pc file does not find the prefix from its own place:\n${pc}")
endif()

# Found through a relative search path, the directories are those of the tree.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=relprefix/${LIBDIR}/pkgconfig"
                        "PKG_CONFIG_LIBDIR=relprefix/${LIBDIR}/pkgconfig"
                        "${PKG_CONFIG}" --variable=includedir kepra_math_c99l
                WORKING_DIRECTORY "${WORK_DIR}" OUTPUT_VARIABLE includedir
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config --variable=includedir failed: ${rc}")
endif()
if(NOT IS_ABSOLUTE "${includedir}")
  set(includedir "${WORK_DIR}/${includedir}")
endif()
file(REAL_PATH "${includedir}" includedir)
file(REAL_PATH "${WORK_DIR}/relprefix/${INCLUDEDIR}" want)
if(NOT includedir STREQUAL want)
  message(FATAL_ERROR "includedir is ${includedir}, want ${want}")
endif()

file(MAKE_DIRECTORY "${WORK_DIR}/moved")
file(RENAME "${WORK_DIR}/relprefix" "${WORK_DIR}/moved/tree")
file(REAL_PATH "${WORK_DIR}/moved/tree" moved)
kepra_pkg_config_consumers("${moved}" "${moved}/${LIBDIR}/pkgconfig" "${WORK_DIR}/programs")
