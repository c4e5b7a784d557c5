# SPDX-License-Identifier: MIT
# The fidelity guard (digests of every export's results over fixed inputs)
# and kepra_compare, which shows what changed between two builds.
set(KEPRA_FIDELITY_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(kepra_fidelity_inputs STATIC
  ${KEPRA_FIDELITY_DIR}/fidelity_inputs.cpp
  ${KEPRA_FIDELITY_DIR}/sha256.cpp)
target_include_directories(kepra_fidelity_inputs PUBLIC ${KEPRA_FIDELITY_DIR}
                           PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_compile_options(kepra_fidelity_inputs PRIVATE ${KEPRA_MATH_WARNINGS} ${KEPRA_MATH_FP_FLAGS})

add_executable(kepra_fidelity ${KEPRA_FIDELITY_DIR}/kepra_fidelity.cpp)
target_link_libraries(kepra_fidelity PRIVATE kepra_math_c99l kepra_fidelity_inputs ${CMAKE_DL_LIBS})
target_compile_options(kepra_fidelity PRIVATE ${KEPRA_MATH_WARNINGS} ${KEPRA_MATH_FP_FLAGS})

# Where long is 32 bits, lround's range ends at 2^31 and the results past it
# are the overflow report: there its digests are those of
# digests-long32.txt, which holds lround's lines alone.  Every other digest
# is the same on every target whose results are the same.
include(CheckTypeSize)
check_type_size(long KEPRA_SIZEOF_LONG LANGUAGE CXX)
set(KEPRA_FIDELITY_DIGESTS ${KEPRA_FIDELITY_DIR}/digests.txt)
if(KEPRA_SIZEOF_LONG EQUAL 4)
  file(STRINGS ${KEPRA_FIDELITY_DIR}/digests-long32.txt kepra_long32_lines REGEX "^[^#]")
  foreach(line IN LISTS kepra_long32_lines)
    if(NOT line MATCHES "^kepra_lroundl ")
      message(FATAL_ERROR "digests-long32.txt holds lround's digests alone, not: ${line}")
    endif()
  endforeach()
  list(APPEND KEPRA_FIDELITY_DIGESTS ${KEPRA_FIDELITY_DIR}/digests-long32.txt)
endif()
# On Windows the exact exports give the same results, the others those of
# the algorithm over MinGW-w64's expl, logl, log1pl and powl, whose last
# bits differ from glibc's: digests-windows-x64.txt holds their lines that
# differ, and no line of an exact export.
if(WIN32)
  file(STRINGS ${KEPRA_FIDELITY_DIR}/digests-windows-x64.txt kepra_windows_lines REGEX "^[^#]")
  foreach(line IN LISTS kepra_windows_lines)
    if(NOT line MATCHES "^kepra_(acosh|asinh|atanh|cbrt|erf|erfc|expm1|hypot|lgamma|log1p|tgamma)l ")
      message(FATAL_ERROR "digests-windows-x64.txt holds digests of an exact export: ${line}")
    endif()
  endforeach()
  list(APPEND KEPRA_FIDELITY_DIGESTS ${KEPRA_FIDELITY_DIR}/digests-windows-x64.txt)
endif()

add_test(NAME fidelity_digests
         COMMAND kepra_fidelity --check ${KEPRA_FIDELITY_DIGESTS})

# The one command that records new digests: into digests.txt, or where long
# is 32 bits into digests-long32.txt, the lines that differ from digests.txt
# (on Windows into digests-windows-x64.txt, the lines that differ from both).
# The target's name runs the program through the emulator of a cross build.
add_custom_target(fidelity-update
  COMMAND kepra_fidelity --write ${KEPRA_FIDELITY_DIGESTS}
  DEPENDS kepra_fidelity
  COMMENT "Recording the fidelity digests of this build"
  VERBATIM)

if(WIN32)
  kepra_skip_on_target(fidelity_compare_tool "loads two copies of the library with dlmopen")
  return()
endif()

# Built with the tests, never installed.
find_package(Threads REQUIRED)
add_executable(kepra_compare ${PROJECT_SOURCE_DIR}/tools/kepra_compare.cpp)
target_link_libraries(kepra_compare PRIVATE kepra_fidelity_inputs Threads::Threads ${CMAKE_DL_LIBS})
target_compile_options(kepra_compare PRIVATE ${KEPRA_MATH_WARNINGS} ${KEPRA_MATH_FP_FLAGS})

# The tool itself: two copies of this build's library, loaded side by side,
# agree.  dlmopen'ed copies of the C library do not run under the
# sanitizers' interceptors, so this runs in plain builds only.
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  add_test(NAME fidelity_compare_tool
           COMMAND kepra_compare --random 2000 --threads 2 --round all --no-fixed
                   $<TARGET_FILE:kepra_math_c99l> $<TARGET_FILE:kepra_math_c99l>)
endif()
