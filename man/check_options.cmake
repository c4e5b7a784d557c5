# SPDX-License-Identifier: MIT
# The long options that the OPTIONS section of a program's page describes
# are those that its --help names, no more and no fewer.
# -DTOOL=program -DPAGE=built page
cmake_policy(VERSION 3.25)

# The words --name, and -- alone, in text.
function(long_options out text)
  # Blanks for everything else, brackets and semicolons included, which
  # would otherwise change the list's elements.
  string(REGEX REPLACE "[^-a-zA-Z0-9]+" " " text " ${text} ")
  string(REGEX MATCHALL " --[a-z]*" matches "${text}")
  set(found)
  foreach(m IN LISTS matches)
    string(SUBSTRING "${m}" 1 -1 m)
    list(APPEND found "${m}")
  endforeach()
  list(REMOVE_DUPLICATES found)
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${TOOL} --help
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} --help exits with ${rc}:\n${err}")
endif()
long_options(from_help "${out}${err}")

# The tags of the .TP entries of OPTIONS: each is the line after .TP.
file(READ ${PAGE} text)
string(FIND "${text}" "\n.SH OPTIONS\n" begin)
if(begin EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no OPTIONS section")
endif()
math(EXPR begin "${begin} + 13")
string(SUBSTRING "${text}" ${begin} -1 text)
string(FIND "${text}" "\n.SH " end)
string(SUBSTRING "${text}" 0 ${end} text)
string(REPLACE "\\-" "-" text "${text}")
string(REGEX MATCHALL "\\.TP\n[^\n]*" tags "${text}")
long_options(from_page "${tags}")

if(NOT from_help STREQUAL from_page)
  message(FATAL_ERROR "--help names: ${from_help}\nthe page describes: ${from_page}")
endif()
message(STATUS "--help and the page: ${from_page}")
