# SPDX-License-Identifier: MIT
# Installed under the prefix /usr, as the Debian packages have it, the .pc
# file names its directories plainly, and pkg-config leaves out the -I and
# -L of the system's directories: `pkg-config --cflags --libs` gives the
# library alone.  The tree is staged with DESTDIR, and the consumer programs
# build and run against it through PKG_CONFIG_SYSROOT_DIR.
# -DBUILD_DIR -DLIBDIR -DWORK_DIR and what run_pkg_config.cmake takes
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/pkg_config_consumers.cmake)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(root "${WORK_DIR}/root")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${root}"
                        "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr
                OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "DESTDIR=${root} cmake --install --prefix /usr failed: ${rc}")
endif()
set(pc_dir "${root}/usr/${LIBDIR}/pkgconfig")
file(READ "${pc_dir}/kepra_math_c99l.pc" pc)
if(NOT pc MATCHES "\nprefix=/usr\n")
  message(FATAL_ERROR "the .pc file under /usr does not name its prefix plainly:\n${pc}")
endif()

foreach(query "--cflags;--libs" "--static;--cflags;--libs")
  kepra_pkg_config(flags "${pc_dir}" ${query})
  if(NOT flags MATCHES "^-lkepra_math_c99l( |$)" OR flags MATCHES "(^| )-[IL]")
    message(FATAL_ERROR "pkg-config ${query} gives '${flags}', want the libraries without -I or -L")
  endif()
  message(STATUS "pkg-config ${query}: ${flags}")
endforeach()

file(REAL_PATH "${root}" KEPRA_PC_SYSROOT)
kepra_pkg_config_consumers("${KEPRA_PC_SYSROOT}/usr" "${pc_dir}" "${WORK_DIR}/programs")
