# SPDX-License-Identifier: MIT
# The installed header at every language level it supports, with one C and
# one C++ compiler of the same family, under the warnings that numerical
# code commonly turns into errors:
# - header_use.c is compiled at C99, C11, C17 and C2x;
# - header_use.cpp is built at C++11 to C++2b, with the header included
#   plainly and inside extern "C" { }, and run against the installed library;
# - below C99 and C++11 the header stops with its one #error.
# -DCC -DCXX -DPREFIX -DINCLUDEDIR -DLIBDIR -DSHARED -DSOURCE_DIR -DWORK_DIR, and
# -DMACHINE_FLAGS, the target's options given to every compiler call (-m32).
cmake_policy(VERSION 3.25)
set(warnings -Wall -Wextra -Wfloat-equal -Wconversion -Wshadow -pedantic -Werror)
set(include_flag "-I${PREFIX}/${INCLUDEDIR}")
if(SHARED)
  set(library "${PREFIX}/${LIBDIR}/libkepra_math_c99l.so" "-Wl,-rpath,${PREFIX}/${LIBDIR}")
else()
  set(library "${PREFIX}/${LIBDIR}/libkepra_math_c99l.a")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(failed)
macro(kepra_fail what text)
  list(APPEND failed "${what}")
  message("FAILED ${what}\n${text}")
endmacro()

foreach(level c99 c11 c17 c2x)
  execute_process(
    COMMAND "${CC}" ${MACHINE_FLAGS} -std=${level} ${warnings} ${include_flag} -c "${SOURCE_DIR}/header_use.c"
            -o "${WORK_DIR}/header_use-${level}.o"
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
  if(NOT rc EQUAL 0)
    kepra_fail("${CC} -std=${level}" "${out}${err}")
  endif()
endforeach()

foreach(level c++11 c++14 c++17 c++20 c++2b)
  foreach(inclusion plain extern_c)
    set(program "${WORK_DIR}/header_use-${level}-${inclusion}")
    set(defines)
    if(inclusion STREQUAL "extern_c")
      set(defines -DKEPRA_INCLUDE_IN_EXTERN_C)
    endif()
    execute_process(
      COMMAND "${CXX}" ${MACHINE_FLAGS} -std=${level} -O2 ${warnings} ${defines} ${include_flag}
              "${SOURCE_DIR}/header_use.cpp" -o "${program}" ${library} -lm
      RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
    if(NOT rc EQUAL 0)
      kepra_fail("${CXX} -std=${level} (${inclusion})" "${out}${err}")
      continue()
    endif()
    execute_process(COMMAND "${program}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message(STATUS "${CXX} -std=${level} (${inclusion}): ${out}")
    if(NOT rc EQUAL 0)
      kepra_fail("running header_use ${level} (${inclusion})" "${out}${err}")
    endif()
  endforeach()
endforeach()

# Below the levels: one error, the header's own, and nothing after it.
foreach(suffix c cpp)
  file(WRITE "${WORK_DIR}/include_only.${suffix}" "#include <kepra/math_c99l.h>\n")
endforeach()
foreach(case "${CC};c90;c;needs C99 or later"
             "${CXX};c++98;cpp;needs C\\+\\+11 or later"
             "${CXX};c++03;cpp;needs C\\+\\+11 or later")
  list(GET case 0 compiler)
  list(GET case 1 level)
  list(GET case 2 suffix)
  list(GET case 3 message)
  execute_process(
    COMMAND "${compiler}" ${MACHINE_FLAGS} -std=${level} ${include_flag} -fsyntax-only "${WORK_DIR}/include_only.${suffix}"
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
  string(REGEX MATCHALL "error:" errors "${err}")
  list(LENGTH errors count)
  if(rc EQUAL 0 OR NOT err MATCHES "#error[^\n]*${message}" OR NOT count EQUAL 1)
    kepra_fail("${compiler} -std=${level}: want the header's one #error" "${out}${err}")
  endif()
endforeach()

if(failed)
  list(JOIN failed "\n  " text)
  message(FATAL_ERROR "failed:\n  ${text}")
endif()
