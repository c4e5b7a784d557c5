# SPDX-License-Identifier: MIT
# Debian packages, one per install component (cpack -G DEB in a build with
# KEPRA_MATH_STATIC=ON and CMAKE_INSTALL_PREFIX=/usr, as the deb preset has):
#   runtime -> libkepra-math-c99l1       the versioned shared library
#   dev     -> libkepra-math-c99l-dev    header, .so link, archive, CMake
#                                        package, .pc file, pages of 3 and 7
#   tools   -> kepra-math-c99l-tools     the programs and their pages of 1
# Whatever is installed with one of these components lands in its package.
set(CPACK_PACKAGE_NAME kepra-math-c99l)
set(CPACK_PACKAGE_VENDOR "the libkepra_math_c99l authors")
set(CPACK_PACKAGE_CONTACT "the libkepra_math_c99l authors <kepra-math-c99l@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_GENERATOR DEB)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs' use of the library is found in the build tree (the runtime
# package is another component); the dependency on it is stated below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
# Dependencies between the packages are on the same version.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libkepra-math-c99l${PROJECT_VERSION_MAJOR})
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "${PROJECT_DESCRIPTION}\nThe shared library libkepra_math_c99l.so.${PROJECT_VERSION_MAJOR}.")
# Programs built against one version run with any later one of the same
# soname: the shlibs file says so, and the symbols file says from which
# version each export exists.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
configure_file(${PROJECT_SOURCE_DIR}/abi/libkepra_math_c99l.symbols
               ${PROJECT_BINARY_DIR}/debian-runtime/symbols COPYONLY)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian-runtime/symbols)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libkepra-math-c99l-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "${PROJECT_DESCRIPTION} (development files)\nThe header, the static library, the CMake package and the pkg-config file.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME kepra-math-c99l-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION math)
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
    "${PROJECT_DESCRIPTION} (programs)\nkepra-eval evaluates any export at exactly the arguments given.")

include(CPack)
