# SPDX-License-Identifier: MIT
# kepra_man_example(page): when the built page has a program under
# "Program source" in EXAMPLES, writes it out as C (or C++, when the page
# compiles it with c++), builds it against the library and registers the test
# man.example.<page>, which runs it and compares its output with the lines
# the page shows after "$ ./a.out".
include_guard(GLOBAL)

# roff text of an .EX block as the reader sees it.
function(kepra_man_unroff out text)
  foreach(escape "\\fB" "\\fI" "\\fR" "\\fP" "\\%" "\\&")
    string(REPLACE "${escape}" "" text "${text}")
  endforeach()
  string(REPLACE "\\(aq" "'" text "${text}")
  string(REPLACE "\\-" "-" text "${text}")
  string(REPLACE "\\e" "\\" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The text from the end of marker to the next line ".EE", or nothing.
function(kepra_man_block out text marker)
  set(${out} "" PARENT_SCOPE)
  string(FIND "${text}" "${marker}" begin)
  if(begin EQUAL -1)
    return()
  endif()
  string(LENGTH "${marker}" length)
  math(EXPR begin "${begin} + ${length}")
  string(SUBSTRING "${text}" ${begin} -1 rest)
  string(FIND "\n${rest}" "\n.EE\n" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "an example block has no .EE")
  endif()
  string(SUBSTRING "${rest}" 0 ${end} block)
  kepra_man_unroff(block "${block}")
  set(${out} "${block}" PARENT_SCOPE)
endfunction()

set(KEPRA_MAN_EXAMPLE_DRIVER ${CMAKE_CURRENT_LIST_DIR}/run_example.cmake)

# The pages show the results on GNU/Linux.  On Windows these examples print
# otherwise, for the reason given: they run and must exit cleanly, and are
# then reported skipped, their output not compared.
set(KEPRA_MAN_WINDOWS_OUTPUTS
  kepra_erfl.3 "MinGW-w64's expl gives 0 for a subnormal result, and with it erfc's tail"
  kepra_tgammal.3 "tgamma's last bits follow MinGW-w64's expl and powl"
  kepra_math_tr1.3 "MinGW-w64's printf shows a negative NaN as nan")

function(kepra_man_example page)
  file(READ ${page} text)
  kepra_man_block(source "${text}" ".SS Program source\n.EX\n")
  if(source STREQUAL "")
    return()
  endif()
  kepra_man_block(expected "${text}" "$ \\fB./a.out\\fP\n")
  get_filename_component(name ${page} NAME)
  string(MAKE_C_IDENTIFIER "${name}" id)
  set(suffix c)
  if(text MATCHES "\\$ \\\\fBc\\+\\+ ")
    set(suffix cpp)
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/examples)
  file(CONFIGURE OUTPUT ${dir}/${id}.${suffix} CONTENT "${source}" @ONLY)
  file(CONFIGURE OUTPUT ${dir}/${id}.expected CONTENT "${expected}" @ONLY)
  add_executable(man_example_${id} ${dir}/${id}.${suffix})
  target_link_libraries(man_example_${id} PRIVATE kepra_math_c99l m)
  target_compile_options(man_example_${id} PRIVATE ${KEPRA_MATH_WARNINGS} -pedantic)
  set(uncompared "")
  list(FIND KEPRA_MAN_WINDOWS_OUTPUTS ${name} at)
  if(WIN32 AND at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET KEPRA_MAN_WINDOWS_OUTPUTS ${at} uncompared)
  endif()
  add_test(NAME man.example.${name}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:man_example_${id}>
            "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" "-DUNCOMPARED=${uncompared}"
            -DEXPECTED=${dir}/${id}.expected -P ${KEPRA_MAN_EXAMPLE_DRIVER})
  set_tests_properties(man.example.${name} PROPERTIES
    SKIP_REGULAR_EXPRESSION "skipped on this target: the output")
endfunction()

# kepra_man_shell_examples(page tool_dir): registers man.example.<page>,
# which runs each command of the page's EXAMPLES ("$ command" on the first
# line of an .EX block) with bash, kepra-eval taken from tool_dir, and
# compares what it prints (stdout and stderr as a terminal shows them, tabs
# expanded) with the lines that follow the command on the page.
set(KEPRA_MAN_SHELL_DRIVER ${CMAKE_CURRENT_LIST_DIR}/run_shell_examples.cmake)

function(kepra_man_shell_examples page tool_dir)
  file(READ ${page} text)
  string(FIND "${text}" "\n.SH EXAMPLES\n" begin)
  string(SUBSTRING "${text}" ${begin} -1 text)
  set(cases)
  set(index 0)
  while(TRUE)
    string(FIND "${text}" ".EX\n$ \\fB" begin)
    if(begin EQUAL -1)
      break()
    endif()
    math(EXPR begin "${begin} + 4")
    string(SUBSTRING "${text}" ${begin} -1 text)
    kepra_man_block(block "${text}" "")
    math(EXPR index "${index} + 1")
    get_filename_component(name ${page} NAME)
    string(MAKE_C_IDENTIFIER "${name}_${index}" id)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/examples/${id}.expected
         CONTENT "${block}" @ONLY)
    list(APPEND cases ${CMAKE_CURRENT_BINARY_DIR}/examples/${id}.expected)
    string(SUBSTRING "${text}" 1 -1 text)
  endwhile()
  add_test(NAME man.example.${name}
    COMMAND ${CMAKE_COMMAND} "-DCASES=${cases}" -DTOOL_DIR=${tool_dir}
            -P ${KEPRA_MAN_SHELL_DRIVER})
endfunction()
