# SPDX-License-Identifier: MIT
# kepra_eval_case(NAME [EVAL program] EXIT code [ARGS arg...] [STDOUT regex...]
#                 [STDERR regex] [INPUT text] [STDOUT_TO file] [STDOUT_LINES n])
# registers the ctest test NAME: kepra-eval run with ARGS must exit with
# EXIT and its stdout must match every STDOUT regex.  Its stderr must be
# empty (EXIT 0) or match STDERR: one line for a single call; for a run with
# INPUT (the text given on stdin, for batch mode) one line per bad input
# line.  STDOUT_TO sends stdout to that file (such as /dev/full) instead;
# STDOUT_LINES is the number of lines stdout must have.  Arguments may be
# empty or hold blanks, newlines and control characters; each is passed as
# it is.
include_guard(GLOBAL)
set(KEPRA_EVAL_DRIVER ${CMAKE_CURRENT_LIST_DIR}/run_case.cmake)

function(kepra_eval_case name)
  cmake_parse_arguments(PARSE_ARGV 1 CASE "" "EVAL;EXIT;STDERR;INPUT;STDOUT_TO;STDOUT_LINES"
                        "ARGS;STDOUT")
  if(NOT DEFINED CASE_EVAL)
    set(CASE_EVAL $<TARGET_FILE:kepra-eval>)
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/kepra-eval-cases)
  # A bracket argument drops a newline right after its opening, hence the
  # newline written before each value.
  set(text "set(EXIT ${CASE_EXIT})\nset(STDERR_REGEX [==[\n${CASE_STDERR}]==])\n")
  string(APPEND text "set(STDOUT_TO [==[\n${CASE_STDOUT_TO}]==])\n")
  string(APPEND text "set(STDOUT_LINES [==[\n${CASE_STDOUT_LINES}]==])\n")
  # An empty INPUT leaves CASE_INPUT undefined; the keyword still counts.
  if(DEFINED CASE_INPUT OR "INPUT" IN_LIST ARGV)
    file(WRITE ${dir}/${name}.input "${CASE_INPUT}")
    string(APPEND text "set(INPUT ${dir}/${name}.input)\n")
  endif()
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
  file(WRITE ${dir}/${name}.cmake "${text}")
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DEVAL=${CASE_EVAL} -DCASE=${dir}/${name}.cmake -P ${KEPRA_EVAL_DRIVER})
endfunction()
