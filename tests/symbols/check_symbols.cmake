# SPDX-License-Identifier: MIT
# The shared library's dynamic symbol table must define exactly the exports
# the version script lists, each bound to the script's version node, and the
# library must carry the expected soname.
# -DLIBRARY -DMAP -DNM -DREADELF -DSONAME
cmake_policy(VERSION 3.25)

# Exports named by the version script, C names and demangled C++ names.
file(READ "${MAP}" map)
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" map "${map}")
# The script's terminators would split CMake lists.
string(REPLACE ";" "," map "${map}")
if(NOT map MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t\n]*{[ \t\n]*global:(.*)local:")
  message(FATAL_ERROR "cannot read the version script ${MAP}")
endif()
set(node "${CMAKE_MATCH_1}")
set(global "${CMAKE_MATCH_2}")
string(REGEX MATCHALL "\"[^\"]+\"[ \t\n]*," quoted "${global}")
string(REGEX REPLACE "extern[ \t\n]+\"C\\+\\+\"[ \t\n]*{[^}]*}[ \t\n]*," "" c_part "${global}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*[ \t\n]*," c_names "${c_part}")
set(expected)
foreach(entry IN LISTS c_names quoted)
  string(REGEX REPLACE "^\"|\"?[ \t\n]*,$" "" entry "${entry}")
  list(APPEND expected "${entry}")
endforeach()
list(LENGTH expected expected_count)
message(STATUS "version script ${node}: ${expected_count} exports")

# The library's interface, written out here so that an export dropped from
# both the script and the code is still missed.
set(interface
  kepra_acoshl kepra_asinhl kepra_atanhl kepra_cbrtl kepra_copysignl kepra_erfcl kepra_erfl
  kepra_expm1l kepra_fmaxl kepra_fminl kepra_hypotl kepra_lgammal kepra_llroundl kepra_log1pl
  kepra_lroundl kepra_nextafterl kepra_nexttowardl kepra_roundl kepra_tgammal kepra_truncl
  "bool kepra::math::tr1::signbit<long double>(long double)"
  "int kepra::math::tr1::fpclassify<long double>(long double)"
  "bool kepra::math::tr1::isfinite<long double>(long double)"
  "bool kepra::math::tr1::isinf<long double>(long double)"
  "bool kepra::math::tr1::isnan<long double>(long double)"
  "bool kepra::math::tr1::isnormal<long double>(long double)")
set(script_sorted ${expected})
list(SORT script_sorted)
set(interface_sorted ${interface})
list(SORT interface_sorted)
if(NOT script_sorted STREQUAL interface_sorted)
  message(FATAL_ERROR "the version script's exports differ from the library's 26: ${expected}")
endif()

# Defined dynamic symbols, demangled.  Brackets would confuse list handling
# (for example an ABI tag), so they are swapped out while the names are lists.
execute_process(COMMAND "${NM}" -D --defined-only --demangle "${LIBRARY}"
                OUTPUT_VARIABLE table RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${rc}")
endif()
string(REPLACE "[" "<LB>" table "${table}")
string(REPLACE "]" "<RB>" table "${table}")
string(REPLACE ";" "<SC>" table "${table}")
string(REPLACE "\n" ";" lines "${table}")

set(defined)
set(problems)
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) (.*)$")
    list(APPEND problems "unreadable line: ${line}")
    continue()
  endif()
  set(type "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  # The version node itself appears as an absolute symbol.
  if(type STREQUAL "A" AND name STREQUAL node)
    continue()
  endif()
  if(name MATCHES "^([^@]*)@@?([A-Za-z0-9_.]+)$")
    set(name "${CMAKE_MATCH_1}")
    set(version "${CMAKE_MATCH_2}")
  else()
    set(version "")
  endif()
  if(NOT version STREQUAL node)
    list(APPEND problems "${name}: version '${version}', want ${node}")
  endif()
  if(NOT type MATCHES "^[TW]$")
    list(APPEND problems "${name}: symbol type ${type}, want a function (T or W)")
  endif()
  list(APPEND defined "${name}")
endforeach()

set(missing ${expected})
list(REMOVE_ITEM missing ${defined})
set(unexpected ${defined})
list(REMOVE_ITEM unexpected ${expected})
foreach(name IN LISTS missing)
  list(APPEND problems "not defined: ${name}")
endforeach()
foreach(name IN LISTS unexpected)
  list(APPEND problems "defined but not an export: ${name}")
endforeach()
list(LENGTH defined defined_count)
list(REMOVE_DUPLICATES defined)
list(LENGTH defined distinct_count)
if(NOT defined_count EQUAL distinct_count)
  list(APPEND problems "a name is defined more than once")
endif()

execute_process(COMMAND "${READELF}" -d "${LIBRARY}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${READELF} failed on ${LIBRARY}: ${rc}")
endif()
if(NOT dynamic MATCHES "\\(SONAME\\)[^\n]*\\[([^]\n]*)\\]")
  list(APPEND problems "no soname")
elseif(NOT CMAKE_MATCH_1 STREQUAL SONAME)
  list(APPEND problems "soname ${CMAKE_MATCH_1}, want ${SONAME}")
endif()

if(problems)
  list(JOIN problems "\n  " text)
  string(REPLACE "<LB>" "[" text "${text}")
  string(REPLACE "<RB>" "]" text "${text}")
  string(REPLACE "<SC>" ";" text "${text}")
  message(FATAL_ERROR "dynamic symbol table of ${LIBRARY}:\n  ${text}")
endif()
message(STATUS "${defined_count} defined symbols, exactly the exports; soname ${SONAME}")
