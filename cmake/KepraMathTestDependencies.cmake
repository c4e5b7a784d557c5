# SPDX-License-Identifier: MIT
# Decides from KEPRA_MATH_BUILD_TESTS whether the test suite is built, and
# sets KEPRA_MATH_TESTS_ENABLED.  AUTO builds it when everything it needs is
# found and otherwise says in one line what is missing; ON insists; OFF
# looks for nothing.
#
# KEPRA_MATH_GOOGLETEST_SOURCE names GoogleTest's sources (Debian's
# googletest package puts them in /usr/src/googletest), built with the tests
# for this build's target instead of an installed GoogleTest: for a target
# whose GoogleTest the system does not ship, such as i386 on an x86-64 host.
string(TOUPPER "${KEPRA_MATH_BUILD_TESTS}" kepra_tests_mode)
if(kepra_tests_mode STREQUAL "AUTO")
  set(kepra_tests_mode AUTO)
elseif(KEPRA_MATH_BUILD_TESTS)
  set(kepra_tests_mode ON)
else()
  set(kepra_tests_mode OFF)
endif()

set(KEPRA_MATH_TESTS_ENABLED OFF)
if(NOT kepra_tests_mode STREQUAL "OFF")
  # What is missing, and the Debian package that provides it.
  set(kepra_missing)
  set(kepra_missing_packages)
  set(KEPRA_MATH_GOOGLETEST_SOURCE "" CACHE PATH
      "GoogleTest's sources, built with the tests instead of an installed GoogleTest")
  if(KEPRA_MATH_GOOGLETEST_SOURCE)
    if(NOT EXISTS ${KEPRA_MATH_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt)
      list(APPEND kepra_missing "GoogleTest's sources in ${KEPRA_MATH_GOOGLETEST_SOURCE}")
      list(APPEND kepra_missing_packages googletest)
    endif()
  else()
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
      list(APPEND kepra_missing GoogleTest)
      list(APPEND kepra_missing_packages libgtest-dev)
    endif()
  endif()
  # MinGW-w64 has no MPFR: a Windows build of the tests goes without it.
  if(NOT WIN32)
    find_path(MPFR_INCLUDE_DIR mpfr.h)
    find_library(MPFR_LIBRARY mpfr)
    if(NOT MPFR_INCLUDE_DIR OR NOT MPFR_LIBRARY)
      list(APPEND kepra_missing MPFR)
      list(APPEND kepra_missing_packages libmpfr-dev)
    endif()
    find_library(GMP_LIBRARY gmp)
    if(NOT GMP_LIBRARY)
      list(APPEND kepra_missing GMP)
      list(APPEND kepra_missing_packages libgmp-dev)
    endif()
  endif()
  find_program(KEPRA_PKG_CONFIG pkg-config)
  if(NOT KEPRA_PKG_CONFIG)
    list(APPEND kepra_missing pkg-config)
    list(APPEND kepra_missing_packages pkg-config)
  endif()

  if(NOT kepra_missing)
    set(KEPRA_MATH_TESTS_ENABLED ON)
  else()
    list(JOIN kepra_missing ", " kepra_missing)
    list(JOIN kepra_missing_packages " " kepra_missing_packages)
    if(kepra_tests_mode STREQUAL "ON")
      message(FATAL_ERROR "KEPRA_MATH_BUILD_TESTS=ON, but the tests need ${kepra_missing}: "
                          "apt-get install ${kepra_missing_packages}")
    endif()
    message(NOTICE "kepra_math_c99l: tests not built, ${kepra_missing} not found "
                   "(apt-get install ${kepra_missing_packages}; "
                   "-DKEPRA_MATH_BUILD_TESTS=OFF to build without them)")
  endif()
endif()
