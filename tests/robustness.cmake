# SPDX-License-Identifier: MIT
# Robustness under the caller's floating-point state: every export in the
# rounding modes, x87 precisions and MXCSR settings a caller may leave, and
# (gcc only) a program built with -mpc64, which starts in 53-bit precision.
find_package(Threads REQUIRED)
add_library(kepra_caller_states STATIC ${CMAKE_CURRENT_SOURCE_DIR}/robustness/caller_states.cpp)
target_include_directories(kepra_caller_states PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/robustness
                                                  ${CMAKE_CURRENT_SOURCE_DIR}/guarantees)
target_link_libraries(kepra_caller_states PUBLIC kepra_guarantee_calls kepra_test_support)
target_compile_options(kepra_caller_states PRIVATE ${KEPRA_MATH_WARNINGS} ${KEPRA_MATH_FP_FLAGS})

add_executable(robustness_states ${CMAKE_CURRENT_SOURCE_DIR}/robustness/states_test.cpp)
target_include_directories(robustness_states PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/guarantees)
target_link_libraries(robustness_states PRIVATE kepra_caller_states kepra_math_c99l
                                                kepra_test_support Threads::Threads)
target_compile_options(robustness_states PRIVATE ${KEPRA_MATH_WARNINGS} ${KEPRA_MATH_FP_FLAGS})
gtest_discover_tests(robustness_states DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)

# gcc's -mpc64, given when linking, sets 53-bit precision before main; clang
# has no such option (the test above sets the states itself there), nor has
# MinGW-w64 the start-up object that does it.
if(WIN32)
  kepra_skip_on_target(Robustness.ProgramBuiltWithMpc64
    "is built with -mpc64, whose start-up object (crtprec64.o) MinGW-w64 lacks")
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_executable(robustness_pc64_program ${CMAKE_CURRENT_SOURCE_DIR}/robustness/pc64_program.cpp)
  target_include_directories(robustness_pc64_program PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/guarantees)
  target_link_libraries(robustness_pc64_program PRIVATE kepra_guarantee_calls kepra_math_c99l)
  target_compile_options(robustness_pc64_program PRIVATE ${KEPRA_MATH_WARNINGS} ${KEPRA_MATH_FP_FLAGS}
                                                         -mpc64)
  target_link_options(robustness_pc64_program PRIVATE -mpc64)
  add_test(NAME Robustness.ProgramBuiltWithMpc64 COMMAND robustness_pc64_program)
endif()

add_executable(robustness_exceptions ${CMAKE_CURRENT_SOURCE_DIR}/robustness/exceptions_test.cpp)
target_link_libraries(robustness_exceptions PRIVATE kepra_caller_states kepra_math_c99l
                                                    kepra_test_support)
target_compile_options(robustness_exceptions PRIVATE ${KEPRA_MATH_WARNINGS} ${KEPRA_MATH_FP_FLAGS})
gtest_discover_tests(robustness_exceptions DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
