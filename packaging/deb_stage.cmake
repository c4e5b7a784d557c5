# SPDX-License-Identifier: MIT
# CPack's pre-build script for the Debian packages (see
# cmake/KepraMathPackaging.cmake): finishes each component's staged files as
# Debian's policy asks, before CPack packs them.
# - Manual pages are gzipped with gzip -9n (no name, no time stamp), so that
#   a page is the same file on every architecture, as Multi-Arch: same needs;
#   a page that is only a .so link becomes a symbolic link to its target.
# - Programs and libraries are stripped as dh_strip strips them.
# - Every package's /usr/share/doc/<package> holds the machine-readable
#   copyright file (packaging/copyright) and changelog.Debian.gz, made from
#   NEWS.md.
cmake_policy(VERSION 3.25)
# Another generator (cpack -G TGZ) packs the files as installed.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

foreach(var CPACK_TEMPORARY_DIRECTORY CPACK_COMPONENTS_ALL CPACK_KEPRA_SOURCE_DIR CPACK_KEPRA_STRIP
            CPACK_KEPRA_UPSTREAM_VERSION CPACK_DEBIAN_PACKAGE_RELEASE CPACK_DEBIAN_PACKAGE_SOURCE
            CPACK_DEBIAN_PACKAGE_MAINTAINER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "deb_stage.cmake: ${var} is not set")
  endif()
endforeach()

function(kepra_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "deb_stage.cmake: '${ARGN}' failed (${rc}): ${err}")
  endif()
endfunction()

# --- changelog.Debian from NEWS.md ---
# NEWS.md: "## VERSION (YYYY-MM-DD)" headings, newest first, each followed by
# a list whose items begin with "- " and continue on lines indented by two.
# Each version becomes one entry, its items the entry's "  * " items.
set(news_file "${CPACK_KEPRA_SOURCE_DIR}/NEWS.md")
file(STRINGS "${news_file}" news_lines ENCODING UTF-8)
set(changelog "")
set(entry_open OFF)
set(first_version "")
macro(kepra_close_entry)
  if(entry_open)
    execute_process(COMMAND date -u -R -d "${entry_date} 00:00:00 UTC"
                    OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "NEWS.md: cannot read the date ${entry_date}")
    endif()
    string(APPEND changelog "\n -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${stamp}\n")
    set(entry_open OFF)
  endif()
endmacro()
foreach(line IN LISTS news_lines)
  if(line MATCHES "^## ([0-9][0-9.]*) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
    kepra_close_entry()
    if(changelog)
      string(APPEND changelog "\n")
    endif()
    set(entry_date "${CMAKE_MATCH_2}")
    if(NOT first_version)
      set(first_version "${CMAKE_MATCH_1}")
    endif()
    string(APPEND changelog
           "${CPACK_DEBIAN_PACKAGE_SOURCE} (${CMAKE_MATCH_1}-${CPACK_DEBIAN_PACKAGE_RELEASE}) unstable; urgency=medium\n\n")
    set(entry_open ON)
  elseif(NOT entry_open OR line STREQUAL "")
    continue()
  elseif(line MATCHES "^- (.*)$")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  ([^ ].*)$")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  else()
    message(FATAL_ERROR "NEWS.md: not an item of the list, nor its continuation: '${line}'")
  endif()
endforeach()
kepra_close_entry()
if(NOT first_version STREQUAL CPACK_KEPRA_UPSTREAM_VERSION)
  message(FATAL_ERROR "NEWS.md begins with version '${first_version}', not with this version, "
                      "${CPACK_KEPRA_UPSTREAM_VERSION}: add its entry")
endif()
string(REPLACE "`" "" changelog "${changelog}")
string(REGEX MATCHALL "[^\n]*\n" changelog_lines "${changelog}")
foreach(line IN LISTS changelog_lines)
  string(LENGTH "${line}" length)
  if(line MATCHES "^  " AND length GREATER 81)
    message(FATAL_ERROR "NEWS.md: a line longer than 76 columns gives the changelog line\n${line}")
  endif()
endforeach()
set(doc_build "${CPACK_TEMPORARY_DIRECTORY}/kepra-debian-doc")
file(REMOVE_RECURSE "${doc_build}")
file(MAKE_DIRECTORY "${doc_build}")
file(WRITE "${doc_build}/changelog.Debian" "${changelog}")
kepra_run(gzip -9nf "${doc_build}/changelog.Debian")

# --- each component's staged tree ---
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER "${component}" upper)
  set(package "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
  set(root "${CPACK_TEMPORARY_DIRECTORY}/${component}")
  if(NOT package OR NOT IS_DIRECTORY "${root}")
    message(FATAL_ERROR "deb_stage.cmake: component ${component}: no package name or no ${root}")
  endif()

  # Manual pages.
  file(GLOB_RECURSE pages LIST_DIRECTORIES false "${root}/usr/share/man/*")
  foreach(page IN LISTS pages)
    if(page MATCHES "\\.gz$")
      continue()
    endif()
    file(READ "${page}" text)
    if(text MATCHES "^\\.so (man[^/\n]+)/([^/\n]+)\n?$")
      get_filename_component(dir "${page}" DIRECTORY)
      get_filename_component(dir_name "${dir}" NAME)
      if(dir_name STREQUAL CMAKE_MATCH_1)
        set(target "${CMAKE_MATCH_2}.gz")
      else()
        set(target "../${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.gz")
      endif()
      if(NOT EXISTS "${dir}/${target}" AND NOT EXISTS "${dir}/${CMAKE_MATCH_2}")
        message(FATAL_ERROR "deb_stage.cmake: ${page} links to a page that is not in ${package}")
      endif()
      file(REMOVE "${page}")
      file(CREATE_LINK "${target}" "${page}.gz" SYMBOLIC)
    else()
      kepra_run(gzip -9nf "${page}")
    endif()
  endforeach()

  # ELF files, by what they are: archives keep their symbols.
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/*")
  foreach(file IN LISTS files)
    if(IS_SYMLINK "${file}")
      continue()
    endif()
    file(READ "${file}" magic LIMIT 8 HEX)
    if(magic MATCHES "^7f454c46")
      if(file MATCHES "/bin/[^/]+$")
        kepra_run("${CPACK_KEPRA_STRIP}" --remove-section=.comment --remove-section=.note "${file}")
      else()
        kepra_run("${CPACK_KEPRA_STRIP}" --remove-section=.comment --remove-section=.note
                  --strip-unneeded "${file}")
      endif()
    elseif(magic STREQUAL "213c617263683e0a")  # "!<arch>\n"
      kepra_run("${CPACK_KEPRA_STRIP}" --strip-debug --remove-section=.comment
                --remove-section=.note --enable-deterministic-archives "${file}")
    endif()
  endforeach()

  set(doc "${root}/usr/share/doc/${package}")
  file(MAKE_DIRECTORY "${doc}")
  file(COPY "${CPACK_KEPRA_SOURCE_DIR}/packaging/copyright" "${doc_build}/changelog.Debian.gz"
       DESTINATION "${doc}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
