# SPDX-License-Identifier: MIT
# Runs the program of a page's EXAMPLES and compares its output with the
# output the page shows.  -DPROGRAM=program -DEXPECTED=file
cmake_policy(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${EXPECTED} expected)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the example exits with ${rc}, stderr:\n${err}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "the page shows\n${expected}\n--- the program prints\n${out}")
endif()
