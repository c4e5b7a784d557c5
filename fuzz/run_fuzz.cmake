# SPDX-License-Identifier: MIT
# A short fuzz run for the test suite: a fresh corpus directory grown from
# the seeds, SECONDS of fuzzing, and a failure if the target found anything
# (a call that runs 10 s, a hang in some floating-point state, counts).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/seeds ${WORK}/corpus ${WORK}/artifacts)
execute_process(COMMAND ${SEEDS} ${WORK}/seeds RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write the seed corpus")
endif()
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -max_len=401 -timeout=10 -print_final_stats=1
                        -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus ${WORK}/seeds
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fuzz target failed (exit ${rc}); the input is in ${WORK}/artifacts")
endif()
