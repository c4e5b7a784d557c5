# SPDX-License-Identifier: MIT
# Run by `cmake --install`: writes kepra_math_c99l.pc for the prefix being
# installed to.  Directories given relative are taken below the prefix, as
# GNUInstallDirs does; absolute ones are used as they are.
set(KEPRA_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${KEPRA_PC_${kind}}")
    set(KEPRA_PC_FULL_${kind} "${KEPRA_PC_${kind}}")
  else()
    set(KEPRA_PC_FULL_${kind} "\${prefix}/${KEPRA_PC_${kind}}")
  endif()
endforeach()
configure_file("${KEPRA_PC_TEMPLATE}" "${KEPRA_PC_OUTPUT}" @ONLY)
