# SPDX-License-Identifier: MIT
# Configures the parent project with the library as a subproject, builds its
# program and runs it.  The parent starts with no build type, so that a
# subproject that set one would show in its cache.
# -DHOW -DSOURCE -DWORK_DIR -DVERSION -DGENERATOR -DMAKE_PROGRAM -DCC -DCXX
# -DSHARED (OFF: the parent has BUILD_SHARED_LIBS=OFF in its cache)
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
if(SHARED)
  set(shared_libs)
else()
  set(shared_libs -DBUILD_SHARED_LIBS=OFF)
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}" -B "${WORK_DIR}" -G "${GENERATOR}"
          "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}"
          "-DCMAKE_C_COMPILER=${CC}" "-DCMAKE_CXX_COMPILER=${CXX}" ${shared_libs}
          "-DKEPRA_HOW=${HOW}" "-DKEPRA_SOURCE=${SOURCE}" "-DKEPRA_EXPECTED_VERSION=${VERSION}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the parent project (${HOW}) failed: ${rc}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK_DIR}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the parent project (${HOW}) failed: ${rc}")
endif()
execute_process(COMMAND "${WORK_DIR}/parent_program" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the parent project's program failed: ${rc}")
endif()
