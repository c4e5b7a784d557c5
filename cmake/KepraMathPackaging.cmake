# SPDX-License-Identifier: MIT
# Debian packages, one per install component (cpack -G DEB in a build with
# KEPRA_MATH_STATIC=ON and CMAKE_INSTALL_PREFIX=/usr, as the deb preset has):
#   runtime -> libkepra-math-c99l1       the versioned shared library
#   dev     -> libkepra-math-c99l-dev    header, .so link, archive, CMake
#                                        package, .pc file, pages of 3 and 7
#   tools   -> kepra-math-c99l-tools     the programs and their pages of 1
# Whatever is installed with one of these components lands in its package.
#
# CPack stages and packs them; two scripts of packaging/ finish them as
# Debian's tools would (packaging/check-debs.sh runs lintian on the result):
# - deb_stage.cmake, on the staged files: the manual pages gzipped with
#   gzip -9n (and .so link pages made symbolic links), the programs and
#   libraries stripped, and in each package's doc directory the machine-
#   readable copyright file and changelog.Debian.gz, made from NEWS.md;
# - deb_finish.cmake, on the packages: "Multi-Arch: same" for the runtime
#   and dev packages, and CPack's ldconfig maintainer scripts left out, as
#   the runtime package's ldconfig trigger does that work.  No package has
#   maintainer scripts or conffiles, so removing one leaves nothing behind.

# On Windows, one zip instead (cpack -G ZIP, the windows-x64 package
# preset): kepra-math-c99l-VERSION-windows-x64.zip, a directory of that name
# holding bin/kepra_math_c99l.dll, lib/libkepra_math_c99l.dll.a (its import
# library) and lib/libkepra_math_c99l.a, the headers, the CMake package, the
# .pc file and the licence (packaging/check-zip.sh checks it).
if(WIN32)
  set(CPACK_PACKAGE_NAME kepra-math-c99l)
  set(CPACK_PACKAGE_VENDOR "the libkepra_math_c99l authors")
  set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
  set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
  set(CPACK_SYSTEM_NAME windows-x64)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_COMPONENTS_ALL runtime dev)
  include(CPack)
  return()
endif()

# The maintainer, "Name <address>": a packager sets it once, e.g.
#   cmake --preset deb -DKEPRA_MATH_DEB_MAINTAINER="Jane Doe <jane@example.org>"
# Unset, the packages carry a placeholder that names no person, at an
# address that cannot exist, which lintian reports (bogus-mail-host).
set(KEPRA_MATH_DEB_MAINTAINER "" CACHE STRING
    "Maintainer of the Debian packages, as 'Name <address>' (unset: a placeholder)")
if(KEPRA_MATH_DEB_MAINTAINER)
  set(kepra_maintainer "${KEPRA_MATH_DEB_MAINTAINER}")
else()
  set(kepra_maintainer "KEPRA_MATH_DEB_MAINTAINER unset <unset@invalid>")
endif()

set(CPACK_PACKAGE_NAME kepra-math-c99l)
set(CPACK_PACKAGE_VENDOR "the libkepra_math_c99l authors")
set(CPACK_PACKAGE_CONTACT "${kepra_maintainer}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${kepra_maintainer}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_GENERATOR DEB)
# The packages' architecture is the target's, named by the multiarch tuple
# its compiler links for: an i386 build on an amd64 host (the linux-i386
# toolchain) makes i386 packages.  Another target takes the host's, which
# CPack asks dpkg for.
if(CMAKE_LIBRARY_ARCHITECTURE STREQUAL "i386-linux-gnu")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
elseif(CMAKE_LIBRARY_ARCHITECTURE STREQUAL "x86_64-linux-gnu")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
endif()

# These are upstream's packages of the version, not an upload to Debian: the
# Debian revision starts from 0, so that a package of Debian's own (-1 and
# on) supersedes them.
set(CPACK_DEBIAN_PACKAGE_RELEASE 0kepra1)
set(CPACK_DEBIAN_PACKAGE_SOURCE kepra-math-c99l)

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

# Each description's first line is its package's own synopsis; with no
# common summary CPack puts none before it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(kepra_about
    "libkepra_math_c99l provides the special functions and floating-point"
    "utilities of the C99 and TR1 mathematical set in the x87 80-bit long"
    "double format: the inverse hyperbolic functions, log1p, expm1, cbrt,"
    "hypot, erf and erfc, tgamma and lgamma, rounding, classification, fmax,"
    "fmin and the next representable value, for C and C++.  Errors are"
    "reported through errno alone."
    "")
list(JOIN kepra_about "\n" kepra_about)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libkepra-math-c99l${PROJECT_VERSION_MAJOR})
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "C99/TR1 special functions in long double - runtime library\n${kepra_about}\nThis package holds the shared library libkepra_math_c99l.so.${PROJECT_VERSION_MAJOR}.")
# Programs built against one version run with any later one of the same
# soname: the shlibs file says so, and the symbols file says from which
# version each export exists.  The trigger has ldconfig run once the
# library is unpacked or removed.
set(kepra_debian_runtime ${PROJECT_BINARY_DIR}/debian-runtime)
configure_file(${PROJECT_SOURCE_DIR}/abi/libkepra_math_c99l.symbols
               ${kepra_debian_runtime}/symbols COPYONLY)
file(WRITE ${kepra_debian_runtime}/shlibs
     "libkepra_math_c99l ${PROJECT_VERSION_MAJOR} libkepra-math-c99l${PROJECT_VERSION_MAJOR} (>= ${PROJECT_VERSION})\n")
file(WRITE ${kepra_debian_runtime}/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${kepra_debian_runtime}/shlibs ${kepra_debian_runtime}/symbols ${kepra_debian_runtime}/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libkepra-math-c99l-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "C99/TR1 special functions in long double - development files\n${kepra_about}\nThis package holds the header, the static library, the CMake package, the\npkg-config file and the manual pages of the functions.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME kepra-math-c99l-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION math)
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
    "C99/TR1 special functions in long double - command-line programs\n${kepra_about}\nThis package holds kepra-eval, which evaluates any function of the library\nat exactly the arguments given, and kepra-accuracy, which measures the\nlibrary's errors against MPFR.")

# What the two scripts read (CPack passes on the CPACK_ variables).
set(CPACK_KEPRA_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_KEPRA_STRIP "${CMAKE_STRIP}")
set(CPACK_KEPRA_UPSTREAM_VERSION "${PROJECT_VERSION}")
set(CPACK_KEPRA_MULTIARCH_SAME
    ${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME} ${CPACK_DEBIAN_DEV_PACKAGE_NAME})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/deb_stage.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/deb_finish.cmake)

include(CPack)
