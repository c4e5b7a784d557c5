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

add_test(NAME fidelity_digests
         COMMAND kepra_fidelity --check ${KEPRA_FIDELITY_DIR}/digests.txt)

# The one command that records new digests.
add_custom_target(fidelity-update
  COMMAND kepra_fidelity --write ${KEPRA_FIDELITY_DIR}/digests.txt
  DEPENDS kepra_fidelity
  COMMENT "Recording the fidelity digests of this build"
  VERBATIM)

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
