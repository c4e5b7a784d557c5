# SPDX-License-Identifier: MIT
# kepra-accuracy --quick on two functions writes a well-formed report: the
# table with a row per segment, the plot data and scripts, and the plots
# (PNG) where gnuplot is found; without gnuplot on the PATH it still writes
# the table and the data.  The tool is not built where tools are off (the
# sanitizer builds).
if(TARGET kepra-accuracy)
  foreach(variant IN ITEMS plots no_gnuplot)
    add_test(NAME kepra_accuracy_report_${variant}
             COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:kepra-accuracy>
                     -DDIR=${CMAKE_CURRENT_BINARY_DIR}/accuracy_report_${variant}
                     -DVARIANT=${variant}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/accuracy/check_report.cmake)
  endforeach()
endif()
