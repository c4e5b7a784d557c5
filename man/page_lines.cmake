# SPDX-License-Identifier: MIT
# Reading a manual page source from a CMake script: lines_of(OUT FILE) sets
# OUT to the list of FILE's lines, with ";", "[", "]" and backslashes out of
# the way (as the characters SEMI, OPEN and CLOSE) and troff escapes as the
# characters they print; stop_on_problems() stops the script with each item
# of the caller's list `problems`, one a line, if there is any.  Included by
# the checks of the pages' figures and their errno text.
string(ASCII 2 SEMI)
string(ASCII 3 OPEN)
string(ASCII 4 CLOSE)

function(lines_of out file)
  file(READ ${file} text)
  foreach(pair "\\-=-" "\\~= " "\\[ha]=^" "\\[+-]=+-" "\\(+-=+-" "\\[>=]=>=" "\\[<=]=<="
               "\\(<==<=" "\\[~=]=~=" "\\[mu]=x" "\\(lq=\"" "\\(rq=\"" "\\%=" "\\&="
               "\\fB=" "\\fI=" "\\fR=" "\\fP=" "\\e=/")
    string(FIND "${pair}" "=" eq)
    string(SUBSTRING "${pair}" 0 ${eq} from)
    math(EXPR eq "${eq} + 1")
    string(SUBSTRING "${pair}" ${eq} -1 to)
    string(REPLACE "${from}" "${to}" text "${text}")
  endforeach()
  string(REPLACE "\\" "" text "${text}")
  string(REPLACE ";" "${SEMI}" text "${text}")
  string(REPLACE "[" "${OPEN}" text "${text}")
  string(REPLACE "]" "${CLOSE}" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(stop_on_problems)
  if(problems)
    list(JOIN problems "\n" text)
    string(REPLACE "${SEMI}" ";" text "${text}")
    string(REPLACE "${OPEN}" "[" text "${text}")
    string(REPLACE "${CLOSE}" "]" text "${text}")
    message(FATAL_ERROR "${text}")
  endif()
endfunction()
