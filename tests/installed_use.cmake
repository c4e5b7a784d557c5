# SPDX-License-Identifier: MIT
# The library as its users get it: `cmake --install` into a fresh prefix
# inside the build tree, then programs built against that prefix alone, once
# with pkg-config and plain compiler calls, once with find_package.  The
# programs are built with this build's flags (sanitizers included) so that
# they match the library they use: the shared one, or the archive in a build
# of the static library alone.
find_program(KEPRA_PKG_CONFIG pkg-config REQUIRED)
find_program(KEPRA_BINUTILS_NM nm REQUIRED)

set(KEPRA_INSTALL_TEST_DIR ${PROJECT_BINARY_DIR}/install-test)
set(KEPRA_INSTALL_PREFIX ${KEPRA_INSTALL_TEST_DIR}/prefix)
set(KEPRA_INSTALL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/install)

add_test(NAME install.prefix
  COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DPREFIX=${KEPRA_INSTALL_PREFIX}
    -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
    -DINCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR}
    -DSOURCE_HEADER=${PROJECT_SOURCE_DIR}/include/kepra/math_c99l.h
    -DVERSION_HEADER=${KEPRA_MATH_GENERATED_INCLUDE}/kepra/math_c99l_version.h
    -DSONAME=libkepra_math_c99l.so.${PROJECT_VERSION_MAJOR}
    -DSHARED=${KEPRA_MATH_SHARED}
    -DSTATIC=$<OR:$<NOT:$<BOOL:${KEPRA_MATH_SHARED}>>,$<BOOL:${KEPRA_MATH_STATIC}>>
    -P ${KEPRA_INSTALL_SOURCES}/run_install.cmake)
set_tests_properties(install.prefix PROPERTIES FIXTURES_SETUP kepra_installed)

# What both ways of building the consumer programs are given.
set(KEPRA_CONSUMER_ARGS
  -DPREFIX=${KEPRA_INSTALL_PREFIX}
  -DSOURCE_DIR=${KEPRA_INSTALL_SOURCES}
  -DVERSION=${PROJECT_VERSION}
  -DSHARED=${KEPRA_MATH_SHARED}
  -DNM=${KEPRA_BINUTILS_NM}
  -DCC=${CMAKE_C_COMPILER}
  -DCXX=${CMAKE_CXX_COMPILER}
  "-DC_FLAGS=${CMAKE_C_FLAGS}"
  "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}"
  "-DLINK_FLAGS=${CMAKE_EXE_LINKER_FLAGS}")

add_test(NAME install.pkg_config
  COMMAND ${CMAKE_COMMAND} ${KEPRA_CONSUMER_ARGS}
    -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
    -DWORK_DIR=${KEPRA_INSTALL_TEST_DIR}/pkg-config
    -DPKG_CONFIG=${KEPRA_PKG_CONFIG}
    -P ${KEPRA_INSTALL_SOURCES}/run_pkg_config.cmake)

add_test(NAME install.find_package
  COMMAND ${CMAKE_COMMAND} ${KEPRA_CONSUMER_ARGS}
    -DWORK_DIR=${KEPRA_INSTALL_TEST_DIR}/find-package
    -DGENERATOR=${CMAKE_GENERATOR}
    -DMAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
    -P ${KEPRA_INSTALL_SOURCES}/run_find_package.cmake)

# A C-only project that links the archive through the CMake package, in the
# builds that install one.
if(NOT KEPRA_MATH_SHARED OR KEPRA_MATH_STATIC)
  add_test(NAME install.find_package_c_static
    COMMAND ${CMAKE_COMMAND} ${KEPRA_CONSUMER_ARGS}
      -DCONSUMER=c_static_consumer
      -DWORK_DIR=${KEPRA_INSTALL_TEST_DIR}/find-package-c-static
      -DGENERATOR=${CMAKE_GENERATOR}
      -DMAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
      -P ${KEPRA_INSTALL_SOURCES}/run_find_package.cmake)
  set_tests_properties(install.find_package_c_static PROPERTIES FIXTURES_REQUIRED kepra_installed)
endif()

# The .pc file wherever the tree is: installed with a relative prefix, then
# moved.
add_test(NAME install.pkg_config_relocated
  COMMAND ${CMAKE_COMMAND} ${KEPRA_CONSUMER_ARGS}
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
    -DINCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR}
    -DWORK_DIR=${KEPRA_INSTALL_TEST_DIR}/relocated
    -DPKG_CONFIG=${KEPRA_PKG_CONFIG}
    -P ${KEPRA_INSTALL_SOURCES}/run_pc_relocation.cmake)

# The same tree installed under /usr (staged with DESTDIR), where the .pc
# file names the system's directories plainly and pkg-config leaves them out.
add_test(NAME install.pkg_config_system_prefix
  COMMAND ${CMAKE_COMMAND} ${KEPRA_CONSUMER_ARGS}
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
    -DWORK_DIR=${KEPRA_INSTALL_TEST_DIR}/system-prefix
    -DPKG_CONFIG=${KEPRA_PKG_CONFIG}
    -P ${KEPRA_INSTALL_SOURCES}/run_pc_system_prefix.cmake)

# After install.prefix; each `cmake --install` of the build tree also writes
# its install manifest, so they take turns.
set_tests_properties(install.pkg_config install.find_package install.pkg_config_relocated
                     install.pkg_config_system_prefix PROPERTIES
  FIXTURES_REQUIRED kepra_installed)
set_tests_properties(install.prefix install.pkg_config_relocated install.pkg_config_system_prefix
                     PROPERTIES RESOURCE_LOCK kepra_install_manifest)

# The installed kepra-eval finds the installed library by its run path.
if(TARGET kepra-eval)
  include(${CMAKE_CURRENT_LIST_DIR}/eval/kepra_eval_case.cmake)
  kepra_eval_case(install.kepra_eval EVAL ${KEPRA_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kepra-eval
    EXIT 0 ARGS tgamma 5 STDOUT "result: +24\n" "errno: +errno untouched\n")
  set_tests_properties(install.kepra_eval PROPERTIES FIXTURES_REQUIRED kepra_installed)
endif()

# The installed header at each language level, with g++ and clang++ (and
# their C compilers).  A sanitizer build leaves this to the others: the
# programs would need its flags, which the other compiler may not take.
# They get the target's machine options of this build's flags (-m32 for
# i386), which both families take.
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  string(REGEX MATCHALL " -m[^ ]+" kepra_machine_flags " ${CMAKE_CXX_FLAGS}")
  list(TRANSFORM kepra_machine_flags STRIP)
  foreach(family gcc clang)
    if(family STREQUAL "gcc")
      set(names gcc g++)
    else()
      set(names clang clang++)
    endif()
    list(GET names 0 c_name)
    list(GET names 1 cxx_name)
    find_program(KEPRA_HEADER_${family}_CC ${c_name})
    find_program(KEPRA_HEADER_${family}_CXX ${cxx_name})
    if(NOT KEPRA_HEADER_${family}_CC OR NOT KEPRA_HEADER_${family}_CXX)
      # tests/run-all.sh installs both; elsewhere the test says what it lacks.
      add_test(NAME install.header_levels.${family}
               COMMAND sh -c [[echo "skipped: $1 not found"; exit 77]] sh "${c_name} or ${cxx_name}")
      set_tests_properties(install.header_levels.${family} PROPERTIES SKIP_RETURN_CODE 77)
      continue()
    endif()
    add_test(NAME install.header_levels.${family}
      COMMAND ${CMAKE_COMMAND}
        -DCC=${KEPRA_HEADER_${family}_CC}
        -DCXX=${KEPRA_HEADER_${family}_CXX}
        "-DMACHINE_FLAGS=${kepra_machine_flags}"
        -DPREFIX=${KEPRA_INSTALL_PREFIX}
        -DINCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR}
        -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
        -DSHARED=${KEPRA_MATH_SHARED}
        -DSOURCE_DIR=${KEPRA_INSTALL_SOURCES}
        -DWORK_DIR=${KEPRA_INSTALL_TEST_DIR}/header-${family}
        -P ${KEPRA_INSTALL_SOURCES}/run_header_levels.cmake)
    set_tests_properties(install.header_levels.${family} PROPERTIES FIXTURES_REQUIRED kepra_installed)
  endforeach()
endif()
