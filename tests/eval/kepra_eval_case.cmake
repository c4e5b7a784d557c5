# SPDX-License-Identifier: MIT
# kepra_eval_case(NAME [EVAL program] EXIT code ARGS arg... STDOUT regex...
#                 [STDERR regex])
# registers the ctest test NAME: kepra-eval run with ARGS must exit with
# EXIT, its stdout must match every STDOUT regex, and its stderr must be
# empty (EXIT 0) or one line matching STDERR.  Arguments may be empty or
# hold blanks; each is passed as it is.
include_guard(GLOBAL)
set(KEPRA_EVAL_DRIVER ${CMAKE_CURRENT_LIST_DIR}/run_case.cmake)

function(kepra_eval_case name)
  cmake_parse_arguments(PARSE_ARGV 1 CASE "" "EVAL;EXIT;STDERR" "ARGS;STDOUT")
  if(NOT DEFINED CASE_EVAL)
    set(CASE_EVAL $<TARGET_FILE:kepra-eval>)
  endif()
  # A bracket argument drops a newline right after its opening, hence the
  # newline written before each value.
  set(text "set(EXIT ${CASE_EXIT})\nset(STDERR_REGEX [==[\n${CASE_STDERR}]==])\n")
  set(count 0)
  foreach(arg IN LISTS CASE_ARGS)
    math(EXPR count "${count} + 1")
    string(APPEND text "set(ARG_${count} [==[\n${arg}]==])\n")
  endforeach()
  string(APPEND text "set(ARG_COUNT ${count})\n")
  set(count 0)
  foreach(regex IN LISTS CASE_STDOUT)
    math(EXPR count "${count} + 1")
    string(APPEND text "set(STDOUT_${count} [==[\n${regex}]==])\n")
  endforeach()
  string(APPEND text "set(STDOUT_COUNT ${count})\n")
  set(case_file ${CMAKE_CURRENT_BINARY_DIR}/kepra-eval-cases/${name}.cmake)
  file(WRITE ${case_file} "${text}")
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DEVAL=${CASE_EVAL} -DCASE=${case_file} -P ${KEPRA_EVAL_DRIVER})
endfunction()
