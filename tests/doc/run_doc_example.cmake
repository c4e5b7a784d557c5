# SPDX-License-Identifier: MIT
# Runs one example program of the documents: it must exit with 0 and print
# nothing on stderr, and what the document shows as its output when there
# is such a block.  -DPROGRAM=program -DEXPECTED=file
# [-DEMULATOR=program]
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
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the example exits with ${rc}, stderr:\n${err}")
endif()
if(EXISTS ${EXPECTED})
  file(READ ${EXPECTED} expected)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "the document shows\n${expected}\n--- the program prints\n${out}")
  endif()
endif()
