# SPDX-License-Identifier: MIT
# Builds the consumer programs against the installed prefix with nothing but
# what pkg-config reports, then runs them.
# -DPREFIX -DLIBDIR -DWORK_DIR -DSOURCE_DIR -DVERSION -DPKG_CONFIG -DCC -DCXX
# -DC_FLAGS -DCXX_FLAGS -DLINK_FLAGS (the last three: extra flags of the
# build, e.g. sanitizers, so the programs match the library they load)

# The programs compare this with the paths the loader maps.
file(REAL_PATH "${PREFIX}" PREFIX)

set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")
set(ENV{PKG_CONFIG_LIBDIR} "${PREFIX}/${LIBDIR}/pkgconfig")

function(pkg_config out)
  execute_process(COMMAND "${PKG_CONFIG}" ${ARGN} kepra_math_c99l
                  OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config ${ARGN} kepra_math_c99l failed: ${rc}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

pkg_config(modversion --modversion)
if(NOT modversion STREQUAL VERSION)
  message(FATAL_ERROR "pkg-config reports version ${modversion}, want ${VERSION}")
endif()
pkg_config(cflags --cflags)
pkg_config(libs --libs)
message(STATUS "cflags: ${cflags}")
message(STATUS "libs: ${libs}")
if(NOT libs MATCHES "(^| )-lkepra_math_c99l( |$)")
  message(FATAL_ERROR "pkg-config --libs lacks -lkepra_math_c99l: ${libs}")
endif()
separate_arguments(cflags UNIX_COMMAND "${cflags}")
separate_arguments(libs UNIX_COMMAND "${libs}")
separate_arguments(c_flags UNIX_COMMAND "${C_FLAGS}")
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
separate_arguments(link_flags UNIX_COMMAND "${LINK_FLAGS}")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(build_and_run name compiler std flags source)
  set(program "${WORK_DIR}/${name}")
  execute_process(
    COMMAND "${compiler}" ${std} -pedantic-errors -Wall -Wextra -Werror ${flags} ${cflags}
            "${SOURCE_DIR}/${source}" -o "${program}" ${link_flags} ${libs}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "building ${name} failed: ${rc}")
  endif()
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "LD_LIBRARY_PATH=${PREFIX}/${LIBDIR}" "${program}" "${PREFIX}"
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    set(failed ${failed} ${name} PARENT_SCOPE)
  endif()
endfunction()

# Both programs run, so that one report shows every wrong result.
set(failed)
build_and_run(c99_consumer "${CC}" -std=c99 "${c_flags}" c99_consumer.c)
build_and_run(cxx17_consumer "${CXX}" -std=c++17 "${cxx_flags}" cxx17_consumer.cpp)
if(failed)
  message(FATAL_ERROR "failed: ${failed}")
endif()
