# kepra_math_unit_definitions(<var>): one compile definition KEPRA_HAVE_<UNIT>
# per source unit of the library, so that programs over every export cover
# exactly the exports that this build has.
function(kepra_math_unit_definitions var)
  set(defs)
  foreach(src IN LISTS KEPRA_MATH_SOURCES)
    get_filename_component(unit ${src} NAME_WE)
    string(TOUPPER ${unit} unit)
    list(APPEND defs KEPRA_HAVE_${unit})
  endforeach()
  set(${var} ${defs} PARENT_SCOPE)
endfunction()
