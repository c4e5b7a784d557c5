# SPDX-License-Identifier: MIT
# kepra_pkg_config_consumers(PREFIX PC_DIR WORK_DIR): builds the consumer
# programs with nothing but what pkg-config reports from the .pc file in
# PC_DIR, then runs them; the library must be the one below PREFIX.
# Uses the variables given to the calling script: SOURCE_DIR VERSION
# PKG_CONFIG SHARED NM CC CXX C_FLAGS CXX_FLAGS LINK_FLAGS (the last three:
# extra flags of the build, e.g. sanitizers, so the programs match the
# library they use).  With KEPRA_PC_SYSROOT set, pkg-config is told that the
# tree is staged there (PKG_CONFIG_SYSROOT_DIR), as for a DESTDIR install.
include(${CMAKE_CURRENT_LIST_DIR}/classification_calls.cmake)

function(kepra_pkg_config out pc_dir)
  set(sysroot)
  if(DEFINED KEPRA_PC_SYSROOT)
    set(sysroot "PKG_CONFIG_SYSROOT_DIR=${KEPRA_PC_SYSROOT}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${pc_dir}" "PKG_CONFIG_LIBDIR=${pc_dir}"
                          ${sysroot} "${PKG_CONFIG}" ${ARGN} kepra_math_c99l
                  OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config ${ARGN} kepra_math_c99l failed: ${rc}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(kepra_pkg_config_consumers prefix pc_dir work_dir)
  kepra_pkg_config(modversion "${pc_dir}" --modversion)
  if(NOT modversion STREQUAL VERSION)
    message(FATAL_ERROR "pkg-config reports version ${modversion}, want ${VERSION}")
  endif()
  # The archive needs the C++ runtime and libm as well.
  if(SHARED)
    set(linkage shared)
    kepra_pkg_config(libs "${pc_dir}" --libs)
  else()
    set(linkage static)
    kepra_pkg_config(libs "${pc_dir}" --static --libs)
    if(NOT libs MATCHES "-lstdc\\+\\+" OR NOT libs MATCHES "-lm( |$)")
      message(FATAL_ERROR "pkg-config --static --libs lacks -lstdc++ -lm: ${libs}")
    endif()
  endif()
  kepra_pkg_config(cflags "${pc_dir}" --cflags)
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
  string(REGEX MATCHALL "[0-9]+" parts "${VERSION}")
  list(GET parts 0 major)
  list(GET parts 1 minor)
  list(GET parts 2 patch)
  set(version_defines -DKEPRA_EXPECTED_VERSION_MAJOR=${major} -DKEPRA_EXPECTED_VERSION_MINOR=${minor}
                      -DKEPRA_EXPECTED_VERSION_PATCH=${patch})

  file(REMOVE_RECURSE "${work_dir}")
  file(MAKE_DIRECTORY "${work_dir}")
  # Both programs run, so that one report shows every wrong result.  The
  # C++ one is optimised, where the compiler would inline what it may.
  set(failed)
  foreach(program c99_consumer cxx17_consumer)
    if(program STREQUAL "c99_consumer")
      set(command "${CC}" -std=c99 ${c_flags} "${SOURCE_DIR}/c99_consumer.c")
    else()
      set(command "${CXX}" -std=c++17 -O2 ${cxx_flags} "${SOURCE_DIR}/cxx17_consumer.cpp")
    endif()
    execute_process(
      COMMAND ${command} -pedantic-errors -Wall -Wextra -Werror ${version_defines} ${cflags}
              -o "${work_dir}/${program}" ${link_flags} ${libs}
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "building ${program} failed: ${rc}")
    endif()
    execute_process(
      COMMAND "${CMAKE_COMMAND}" -E env "LD_LIBRARY_PATH=${prefix}/${LIBDIR}"
              "${work_dir}/${program}" "${prefix}" ${linkage}
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      list(APPEND failed ${program})
    endif()
  endforeach()
  kepra_check_classification_calls("${work_dir}/cxx17_consumer" ${SHARED} "${NM}")
  if(failed)
    message(FATAL_ERROR "failed: ${failed}")
  endif()
endfunction()
