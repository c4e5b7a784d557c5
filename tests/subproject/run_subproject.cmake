# SPDX-License-Identifier: MIT
# Configures the parent project with the library as a subproject, builds its
# program and runs it, then installs the parent.  The parent starts with no
# build type, so that a subproject that set one would show in its cache.
# - Without INSTALL, the install tree holds the parent's program alone: a
#   subproject installs nothing unless asked.
# - With INSTALL the parent sets KEPRA_MATH_INSTALL: the library, its header
#   and its CMake package are installed with the program, and the installed
#   program runs with the parent's build tree gone.
# -DHOW -DSOURCE -DWORK_DIR -DVERSION -DGENERATOR -DMAKE_PROGRAM -DCC -DCXX
# -DSHARED (OFF: the parent has BUILD_SHARED_LIBS=OFF in its cache) -DINSTALL
# -DTOOLCHAIN_FILE (the build's own, if any: the parent builds for its target)
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
set(build "${WORK_DIR}/build")
set(prefix "${WORK_DIR}/prefix")
if(SHARED)
  set(shared_libs)
  set(linkage shared)
else()
  set(shared_libs -DBUILD_SHARED_LIBS=OFF)
  set(linkage static)
endif()
set(toolchain)
if(TOOLCHAIN_FILE)
  set(toolchain "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}")
endif()
if(INSTALL)
  set(install ON)
else()
  set(install OFF)
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}" -B "${build}" -G "${GENERATOR}"
          "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}"
          ${toolchain} "-DCMAKE_C_COMPILER=${CC}" "-DCMAKE_CXX_COMPILER=${CXX}" ${shared_libs}
          "-DKEPRA_HOW=${HOW}" "-DKEPRA_SOURCE=${SOURCE}" "-DKEPRA_EXPECTED_VERSION=${VERSION}"
          "-DKEPRA_PARENT_INSTALLS=${install}" "-DCMAKE_INSTALL_PREFIX=${prefix}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the parent project (${HOW}) failed: ${rc}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the parent project (${HOW}) failed: ${rc}")
endif()
file(REAL_PATH "${build}" build_real)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=LD_LIBRARY_PATH
                        "${build}/parent_program" "${build_real}" ${linkage}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the parent project's program failed in its build tree: ${rc}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${build}" OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installing the parent project failed: ${rc}")
endif()
file(GLOB_RECURSE installed RELATIVE "${prefix}" "${prefix}/*")
list(SORT installed)
message(STATUS "installed: ${installed}")
if(NOT INSTALL)
  if(NOT installed MATCHES "^bin/parent_program$")
    message(FATAL_ERROR "without KEPRA_MATH_INSTALL the parent installs more than its program: ${installed}")
  endif()
  return()
endif()

# What a user of the parent's install tree needs of the library.
set(wanted bin/parent_program include/kepra/math_c99l.h include/kepra/math_c99l_version.h)
foreach(name KepraMathC99lConfig.cmake KepraMathC99lConfigVersion.cmake KepraMathC99lTargets.cmake)
  list(APPEND wanted "[^;]+/cmake/KepraMathC99l/${name}")
endforeach()
if(SHARED)
  list(APPEND wanted "[^;]+/libkepra_math_c99l\\.so\\.[0-9]+")
else()
  list(APPEND wanted "[^;]+/libkepra_math_c99l\\.a")
endif()
foreach(pattern IN LISTS wanted)
  if(NOT installed MATCHES "(^|;)${pattern}(;|$)")
    message(FATAL_ERROR "with KEPRA_MATH_INSTALL, nothing installed matches ${pattern}: ${installed}")
  endif()
endforeach()

# The installed program runs from the install tree alone.
file(REMOVE_RECURSE "${build}")
file(REAL_PATH "${prefix}" prefix_real)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=LD_LIBRARY_PATH
                        "${prefix}/bin/parent_program" "${prefix_real}" ${linkage}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed program failed: ${rc}")
endif()
