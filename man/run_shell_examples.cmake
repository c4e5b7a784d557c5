# SPDX-License-Identifier: MIT
# Runs the shell examples of a page: each case file holds "$ command" and
# then the lines the page shows for it.  -DCASES=case files -DTOOL_DIR=dir
cmake_policy(VERSION 3.25)
find_program(BASH bash REQUIRED)
find_program(EXPAND expand REQUIRED)
set(problems)
foreach(case IN LISTS CASES)
  file(READ ${case} text)
  if(NOT text MATCHES "^\\$ ([^\n]*)\n")
    list(APPEND problems "${case} does not start with a command")
    continue()
  endif()
  set(command "${CMAKE_MATCH_1}")
  string(LENGTH "$ ${command}\n" skip)
  string(SUBSTRING "${text}" ${skip} -1 expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH
                          "PATH=${TOOL_DIR}:$ENV{PATH}"
                          ${BASH} -c "{ ${command} ; } 2>&1 | ${EXPAND}"
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT out STREQUAL expected)
    list(APPEND problems "$ ${command}\nthe page shows\n${expected}--- the command prints\n${out}")
  endif()
endforeach()
if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH CASES count)
message(STATUS "${count} commands print what the page shows")
