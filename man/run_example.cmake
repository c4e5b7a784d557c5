# SPDX-License-Identifier: MIT
# Runs the program of a page's EXAMPLES and compares its output with the
# output the page shows.  -DPROGRAM=program -DEXPECTED=file
# [-DEMULATOR=program] [-DUNCOMPARED=why the output differs on this target]
cmake_policy(VERSION 3.25)
# Wine's own messages would go to the program's stderr.
if(EMULATOR)
  set(ENV{WINEDEBUG} -all)
endif()
execute_process(COMMAND ${EMULATOR} ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
# A program for Windows, run through its emulator (Wine), ends its lines
# with CR LF.
if(EMULATOR)
  string(REPLACE "\r\n" "\n" out "${out}")
  string(REPLACE "\r\n" "\n" err "${err}")
endif()
file(READ ${EXPECTED} expected)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the example exits with ${rc}, stderr:\n${err}")
endif()
if(UNCOMPARED)
  message("skipped on this target: the output, as ${UNCOMPARED}:\n${out}")
  return()
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "the page shows\n${expected}\n--- the program prints\n${out}")
endif()
