# SPDX-License-Identifier: MIT
# Configures, builds and runs a consumer project against the installed
# prefix through find_package(KepraMathC99l): consumer/ (C and C++, the
# library as it was built), or with -DCONSUMER=c_static_consumer the C-only
# project that links the archive.
# -DPREFIX -DWORK_DIR -DSOURCE_DIR -DVERSION -DSHARED -DNM -DGENERATOR -DMAKE_PROGRAM
# -DCC -DCXX -DC_FLAGS -DCXX_FLAGS -DLINK_FLAGS [-DCONSUMER]
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/classification_calls.cmake)
if(NOT DEFINED CONSUMER)
  set(CONSUMER consumer)
endif()
set(programs c99_consumer cxx17_consumer)
if(SHARED)
  set(linkage shared)
else()
  set(linkage static)
endif()
if(CONSUMER STREQUAL "c_static_consumer")
  set(programs c99_consumer)
  set(linkage static)
endif()
# The programs compare this with the paths the loader maps.
file(REAL_PATH "${PREFIX}" PREFIX)

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/${CONSUMER}" -B "${WORK_DIR}" -G "${GENERATOR}"
          "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}"
          "-DCMAKE_PREFIX_PATH=${PREFIX}"
          -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
          -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF
          "-DCMAKE_C_COMPILER=${CC}" "-DCMAKE_CXX_COMPILER=${CXX}"
          "-DCMAKE_C_FLAGS=${C_FLAGS}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
          "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}"
          -DCMAKE_BUILD_TYPE=Release
          "-DKEPRA_EXPECTED_PREFIX=${PREFIX}" "-DKEPRA_EXPECTED_VERSION=${VERSION}"
          "-DKEPRA_EXPECTED_LINKAGE=${linkage}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the consumer project failed: ${rc}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK_DIR}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the consumer project failed: ${rc}")
endif()
# The programs find the library through the run path CMake gives them.  Both
# run, so that one report shows every wrong result.
set(failed)
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=LD_LIBRARY_PATH
                          "${WORK_DIR}/${program}" "${PREFIX}" ${linkage}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(APPEND failed ${program})
  endif()
endforeach()
if("cxx17_consumer" IN_LIST programs)
  kepra_check_classification_calls("${WORK_DIR}/cxx17_consumer" ${SHARED} "${NM}")
endif()
if(failed)
  message(FATAL_ERROR "failed: ${failed}")
endif()
