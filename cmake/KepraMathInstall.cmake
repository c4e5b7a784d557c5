# SPDX-License-Identifier: MIT
# Installed: the library (runtime: the versioned shared object; dev: the
# .so link and the archive), the public header with its version header, a
# CMake package (find_package(KepraMathC99l), target
# KepraMathC99l::kepra_math_c99l, and KepraMathC99l::kepra_math_c99l_static
# when the archive is built beside the shared library) and a pkg-config file.
# The internal headers are not part of the interface.  The components are
# those of the Debian packages.
set(KEPRA_MATH_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/KepraMathC99l)

# On Windows the DLL is the runtime part, in bin, and its import library
# goes with the archive; the zip of those files carries the licence too.
install(TARGETS ${KEPRA_MATH_INSTALLED_TARGETS} EXPORT KepraMathC99lTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
if(WIN32)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
endif()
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

# The .pc file comes in two forms, and the install step takes the one for
# the prefix it installs to (the configured one, `cmake --install --prefix`
# or CPack's):
# - under /usr, where the Debian packages put it, it names its directories
#   plainly, so that pkg-config knows them for the system's own and leaves
#   out their -I and -L;
# - under any other prefix it finds the prefix from its own place, so the
#   installed tree may be moved and any --prefix works, relative ones
#   included.
# A directory given as an absolute path is written as it stands in both.
set(KEPRA_PC_LIBS_PRIVATE)
foreach(lib IN LISTS KEPRA_MATH_CXX_RUNTIME ITEMS m)
  string(APPEND KEPRA_PC_LIBS_PRIVATE " -l${lib}")
endforeach()
string(STRIP "${KEPRA_PC_LIBS_PRIVATE}" KEPRA_PC_LIBS_PRIVATE)
foreach(form usr relocatable)
  if(form STREQUAL "usr")
    set(KEPRA_PC_PREFIX /usr)
  elseif(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(KEPRA_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  else()
    file(RELATIVE_PATH kepra_pc_up "/root/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/root")
    string(REGEX REPLACE "/$" "" kepra_pc_up "${kepra_pc_up}")
    set(KEPRA_PC_PREFIX "\${pcfiledir}/${kepra_pc_up}")
  endif()
  foreach(dir LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
      set(KEPRA_PC_${dir} "${CMAKE_INSTALL_${dir}}")
    else()
      set(KEPRA_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
    endif()
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/kepra_math_c99l.pc.in
                 ${PROJECT_BINARY_DIR}/pkgconfig/${form}/kepra_math_c99l.pc @ONLY)
endforeach()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(kepra_pc_destination "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
else()
  set(kepra_pc_destination "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig")
endif()
install(CODE "
  string(REGEX REPLACE \"(.)/+$\" \"\\\\1\" kepra_pc_prefix \"\${CMAKE_INSTALL_PREFIX}\")
  if(kepra_pc_prefix STREQUAL \"/usr\")
    set(kepra_pc_form usr)
  else()
    set(kepra_pc_form relocatable)
  endif()
  file(INSTALL DESTINATION \"${kepra_pc_destination}\" TYPE FILE
       FILES \"${PROJECT_BINARY_DIR}/pkgconfig/\${kepra_pc_form}/kepra_math_c99l.pc\")
  " COMPONENT dev)
