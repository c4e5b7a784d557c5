# SPDX-License-Identifier: MIT
# CPack's post-build script for the Debian packages (see
# cmake/KepraMathPackaging.cmake): what CPack's DEB generator cannot say is
# set in each package it made, which dpkg-deb then packs again.
# - The runtime and dev packages are "Multi-Arch: same"
#   (CPACK_KEPRA_MULTIARCH_SAME): their files are the same on every
#   architecture or lie in the architecture's own directory.
# - CPack gives a package with a shared library in /usr/lib postinst and
#   postrm scripts that run ldconfig; they are left out, since the runtime
#   package's trigger (activate-noawait ldconfig) has dpkg run it.  Any
#   other maintainer script stops the build: the packages have none.
cmake_policy(VERSION 3.25)
# Another generator (cpack -G TGZ) packs the files as installed.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

if(NOT CPACK_PACKAGE_FILES)
  message(FATAL_ERROR "deb_finish.cmake: CPack made no packages")
endif()
find_program(KEPRA_DPKG_DEB dpkg-deb REQUIRED)

function(kepra_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "deb_finish.cmake: '${ARGN}' failed (${rc}): ${out}${err}")
  endif()
endfunction()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${deb}" NAME)
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/kepra-finish/${name}.d")
  file(REMOVE_RECURSE "${tree}")
  file(MAKE_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}/kepra-finish")
  kepra_run("${KEPRA_DPKG_DEB}" --raw-extract "${deb}" "${tree}")

  foreach(script preinst postinst prerm postrm)
    set(path "${tree}/DEBIAN/${script}")
    if(NOT EXISTS "${path}")
      continue()
    endif()
    file(STRINGS "${path}" lines)
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^(#!/bin/sh|set -e|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then|[ \t]*ldconfig|fi|)$")
        message(FATAL_ERROR "deb_finish.cmake: ${deb} has a ${script} that does more than run ldconfig: '${line}'")
      endif()
    endforeach()
    if(script MATCHES "^(postinst|postrm)$")
      file(REMOVE "${path}")
    else()
      message(FATAL_ERROR "deb_finish.cmake: ${deb} has a ${script}")
    endif()
  endforeach()
  if(EXISTS "${tree}/DEBIAN/conffiles")
    message(FATAL_ERROR "deb_finish.cmake: ${deb} has conffiles")
  endif()

  file(READ "${tree}/DEBIAN/control" control)
  if(NOT control MATCHES "(^|\n)Package: ([^\n]+)\n")
    message(FATAL_ERROR "deb_finish.cmake: ${deb}: no Package field")
  endif()
  set(package "${CMAKE_MATCH_2}")
  if(package IN_LIST CPACK_KEPRA_MULTIARCH_SAME AND NOT control MATCHES "\nMulti-Arch:")
    string(REGEX REPLACE "(^|\n)(Architecture: [^\n]+\n)" "\\1\\2Multi-Arch: same\n" control "${control}")
    file(WRITE "${tree}/DEBIAN/control" "${control}")
  endif()

  file(REMOVE "${deb}")
  kepra_run("${KEPRA_DPKG_DEB}" --root-owner-group --build "${tree}" "${deb}")
  file(REMOVE_RECURSE "${tree}")
endforeach()
