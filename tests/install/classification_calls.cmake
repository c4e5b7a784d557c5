# SPDX-License-Identifier: MIT
# kepra_check_classification_calls(PROGRAM SHARED NM): the long double
# classification calls of a C++ program go to the library's six exported
# instances, which the header declares extern: with the shared library they
# stay undefined in the program (resolved by the loader), with the archive
# they are the archive's.  The float and double ones need nothing from the
# library.
function(kepra_check_classification_calls program shared nm)
  execute_process(COMMAND "${nm}" "${program}" OUTPUT_VARIABLE table RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${nm} failed on ${program}: ${rc}")
  endif()
  set(problems)
  foreach(name 7signbit 10fpclassify 8isfinite 5isinf 5isnan 8isnormal)
    set(symbol "_ZN5kepra4math3tr1${name}IeEEbT_")
    if(name STREQUAL "10fpclassify")
      set(symbol "_ZN5kepra4math3tr1${name}IeEEiT_")
    endif()
    if(shared)
      set(want "U")
    else()
      set(want "[TW]")
    endif()
    if(NOT table MATCHES "(^|\n)[0-9a-f ]* ${want} ${symbol}(@[^\n]*)?\n")
      list(APPEND problems "${symbol} is not '${want}' in the program")
    endif()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "${program}:\n  ${text}")
  endif()
endfunction()
