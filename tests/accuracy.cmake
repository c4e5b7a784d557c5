# SPDX-License-Identifier: MIT
# kepra_measure_accuracy: the dense accuracy measurement behind the bounds of
# the accuracy tests and the README's table.  Built with the tests, run by
# hand (it takes minutes on every core), not by ctest:
#   ./build/release/tests/kepra_measure_accuracy [--points N] [--only erfc,...]
find_package(Threads REQUIRED)
add_executable(kepra_measure_accuracy ${CMAKE_CURRENT_SOURCE_DIR}/accuracy/measure_accuracy.cpp)
target_link_libraries(kepra_measure_accuracy PRIVATE kepra_math_c99l kepra_test_support
                                                     Threads::Threads)
target_compile_options(kepra_measure_accuracy PRIVATE ${KEPRA_MATH_WARNINGS} ${KEPRA_MATH_FP_FLAGS})
