# SPDX-License-Identifier: MIT
# Every shell block of the documents carries one of the marks
#   <!-- run -->, <!-- not run: REASON -->, <!-- excerpt --> (or <!-- excerpt: WHAT -->)
# on the line before its fence.  The run ones are run with bash in a fresh
# scratch directory, the build's tools first on PATH; each must exit with 0,
# and print what a following ```text block marked <!-- output --> shows.
#   -DFILES=page;... -DTOOL_PATH=dir -DSCRATCH=dir
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/doc_blocks.cmake)

# The state between blocks lives in global properties: the block callback
# runs inside kepra_doc_blocks.
set_property(GLOBAL PROPERTY kdb_failures "")
set_property(GLOBAL PROPERTY kdb_ran 0)
set_property(GLOBAL PROPERTY kdb_script "")
set_property(GLOBAL PROPERTY kdb_expected "")

function(kdb_fail text)
  set_property(GLOBAL APPEND_STRING PROPERTY kdb_failures "${text}\n")
endfunction()

# Runs the run block seen last, if any, against its output block.
function(kdb_run_pending)
  get_property(script GLOBAL PROPERTY kdb_script)
  if(script STREQUAL "")
    return()
  endif()
  get_property(expected GLOBAL PROPERTY kdb_expected)
  get_property(where GLOBAL PROPERTY kdb_where)
  get_property(id GLOBAL PROPERTY kdb_id)
  set_property(GLOBAL PROPERTY kdb_script "")
  set_property(GLOBAL PROPERTY kdb_expected "")
  # The run blocks call the tools; a build without them (the sanitizer
  # presets) checks the marks alone.
  if(TOOL_PATH STREQUAL "")
    message(STATUS "${where}: not run, this build has no tools")
    return()
  endif()
  set(dir ${SCRATCH}/${id})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/block.sh "${script}")
  set(path "$ENV{PATH}")
  if(NOT TOOL_PATH STREQUAL "")
    set(path "${TOOL_PATH}:${path}")
  endif()
  execute_process(COMMAND env "PATH=${path}" bash -eo pipefail ${dir}/block.sh
    WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    kdb_fail("${where}: exits with ${rc}:\n${out}${err}")
  elseif(NOT expected STREQUAL "" AND NOT out STREQUAL expected)
    kdb_fail("${where}: the document shows\n${expected}--- the block prints\n${out}")
  endif()
  get_property(ran GLOBAL PROPERTY kdb_ran)
  math(EXPR ran "${ran} + 1")
  set_property(GLOBAL PROPERTY kdb_ran ${ran})
endfunction()

function(kdb_block file index info mark body)
  set(where "${file}: block ${index} (```${info})")
  get_property(script GLOBAL PROPERTY kdb_script)
  if(info STREQUAL "text" AND mark STREQUAL "<!-- output -->" AND NOT script STREQUAL "")
    set_property(GLOBAL PROPERTY kdb_expected "${body}")
  endif()
  kdb_run_pending()
  if(NOT info MATCHES "^(sh|bash|shell|console)$")
    return()
  endif()
  if(mark STREQUAL "<!-- run -->")
    string(MAKE_C_IDENTIFIER "${file}_${index}" id)
    set_property(GLOBAL PROPERTY kdb_script "${body}")
    set_property(GLOBAL PROPERTY kdb_where "${where}")
    set_property(GLOBAL PROPERTY kdb_id "${id}")
  elseif(NOT mark MATCHES "^<!-- (not run: .+|excerpt|excerpt: .+) -->$")
    kdb_fail("${where}: no mark <!-- run -->, <!-- not run: REASON --> or <!-- excerpt --> before it")
  endif()
endfunction()

foreach(file IN LISTS FILES)
  kepra_doc_blocks(${file} kdb_block)
  kdb_run_pending()
endforeach()
get_property(failures GLOBAL PROPERTY kdb_failures)
get_property(ran GLOBAL PROPERTY kdb_ran)
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "every shell block is marked; ${ran} run")
