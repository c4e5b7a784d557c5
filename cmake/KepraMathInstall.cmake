# SPDX-License-Identifier: MIT
# Installed: the library (runtime: the versioned shared object; dev: the
# .so link and the archive), the public header with its version header, a
# CMake package (find_package(KepraMathC99l), target
# KepraMathC99l::kepra_math_c99l, and KepraMathC99l::kepra_math_c99l_static
# when the archive is built beside the shared library) and a pkg-config file.
# The internal headers are not part of the interface.  The components are
# those of the Debian packages.
set(KEPRA_MATH_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/KepraMathC99l)

install(TARGETS ${KEPRA_MATH_INSTALLED_TARGETS} EXPORT KepraMathC99lTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(FILES include/kepra/math_c99l.h ${KEPRA_MATH_GENERATED_INCLUDE}/kepra/math_c99l_version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kepra COMPONENT dev)

install(EXPORT KepraMathC99lTargets
        NAMESPACE KepraMathC99l::
        DESTINATION ${KEPRA_MATH_CMAKE_DIR} COMPONENT dev)

include(CMakePackageConfigHelpers)
configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/KepraMathC99lConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KepraMathC99lConfig.cmake
  INSTALL_DESTINATION ${KEPRA_MATH_CMAKE_DIR})
# The soname changes only with the major version, and so does compatibility.
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/KepraMathC99lConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KepraMathC99lConfig.cmake
              ${PROJECT_BINARY_DIR}/KepraMathC99lConfigVersion.cmake
        DESTINATION ${KEPRA_MATH_CMAKE_DIR} COMPONENT dev)

# The .pc file finds the prefix from its own place, so the installed tree
# may be moved and any --prefix works, relative ones included.  A directory
# given as an absolute path cannot move with the tree and is written as it
# stands.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(KEPRA_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(KEPRA_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH kepra_pc_up "/root/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/root")
  string(REGEX REPLACE "/$" "" kepra_pc_up "${kepra_pc_up}")
  set(KEPRA_PC_PREFIX "\${pcfiledir}/${kepra_pc_up}")
  set(KEPRA_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(KEPRA_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(KEPRA_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/kepra_math_c99l.pc.in
               ${PROJECT_BINARY_DIR}/kepra_math_c99l.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kepra_math_c99l.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
