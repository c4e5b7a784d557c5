# SPDX-License-Identifier: MIT
# Every example of README.md, CONTRIBUTING.md and doc/ is run.  Each ```c and
# ```cpp block is built against the library (C99, C++11: the language levels
# the header promises) and registered as doc.example.<page>.<n>, which runs
# it; a block marked <!-- excerpt --> is left out.  doc.blocks checks that
# every shell block is marked as run, not run (with the reason) or an
# excerpt, and runs the ones marked run in a scratch directory.  A ```text
# block marked <!-- output --> right after a run block is what it must print.
# doc.readme_accuracy holds the README's error figures to the accuracy report.
include(${CMAKE_CURRENT_LIST_DIR}/doc/doc_blocks.cmake)

kepra_doc_files(KEPRA_DOC_FILES ${PROJECT_SOURCE_DIR})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KEPRA_DOC_FILES})
set(KEPRA_DOC_EXAMPLE_DIR ${CMAKE_CURRENT_BINARY_DIR}/doc_examples)
set(KEPRA_DOC_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/doc)

function(kepra_doc_example file index info mark body)
  get_property(previous GLOBAL PROPERTY KEPRA_DOC_PREVIOUS)
  set_property(GLOBAL PROPERTY KEPRA_DOC_PREVIOUS "")
  if(info STREQUAL "text" AND mark STREQUAL "<!-- output -->" AND previous)
    file(WRITE ${KEPRA_DOC_EXAMPLE_DIR}/${previous}.expected "${body}")
    return()
  endif()
  if(NOT (info STREQUAL "c" OR info STREQUAL "cpp") OR mark MATCHES "^<!-- excerpt[ :]")
    return()
  endif()
  file(RELATIVE_PATH page ${PROJECT_SOURCE_DIR} ${file})
  string(MAKE_C_IDENTIFIER "${page}_${index}" id)
  file(WRITE ${KEPRA_DOC_EXAMPLE_DIR}/${id}.${info} "${body}")
  file(REMOVE ${KEPRA_DOC_EXAMPLE_DIR}/${id}.expected)
  add_executable(doc_example_${id} ${KEPRA_DOC_EXAMPLE_DIR}/${id}.${info})
  target_link_libraries(doc_example_${id} PRIVATE kepra_math_c99l m)
  set_target_properties(doc_example_${id} PROPERTIES
    C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF
    CXX_STANDARD 11 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
  target_compile_options(doc_example_${id} PRIVATE ${KEPRA_MATH_WARNINGS} -pedantic)
  add_test(NAME doc.example.${page}.${index}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:doc_example_${id}>
            "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
            -DEXPECTED=${KEPRA_DOC_EXAMPLE_DIR}/${id}.expected
            -P ${KEPRA_DOC_SCRIPTS}/run_doc_example.cmake)
  set_property(GLOBAL PROPERTY KEPRA_DOC_PREVIOUS ${id})
endfunction()

foreach(file IN LISTS KEPRA_DOC_FILES)
  kepra_doc_blocks(${file} kepra_doc_example)
endforeach()

set(KEPRA_DOC_PATH "")
if(TARGET kepra-eval)
  set(KEPRA_DOC_PATH $<TARGET_FILE_DIR:kepra-eval>)
endif()
add_test(NAME doc.blocks
  COMMAND ${CMAKE_COMMAND} "-DFILES=${KEPRA_DOC_FILES}" "-DTOOL_PATH=${KEPRA_DOC_PATH}"
          -DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/doc_blocks_scratch
          -P ${KEPRA_DOC_SCRIPTS}/check_doc_blocks.cmake)

# The README's table of largest errors against the accuracy report.
add_test(NAME doc.readme_accuracy
  COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md
          -DREPORT=${PROJECT_SOURCE_DIR}/doc/accuracy/accuracy.md
          -P ${KEPRA_DOC_SCRIPTS}/check_readme_accuracy.cmake)
