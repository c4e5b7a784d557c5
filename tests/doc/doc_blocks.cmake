# SPDX-License-Identifier: MIT
# kepra_doc_blocks(file callback): calls
#   callback(file index info mark body)
# for every fenced block of a markdown file whose fences start a line:
# index counts the blocks from 1, info is the fence's language (c, cpp, sh,
# ...), mark is the line before the fence when it is an HTML comment
# ("<!-- excerpt -->", "<!-- not run: REASON -->", ...) and empty otherwise,
# body is the text between the fences.
include_guard(GLOBAL)

function(kepra_doc_blocks file callback)
  file(READ ${file} rest)
  set(rest "\n${rest}")
  set(index 0)
  while(TRUE)
    string(FIND "${rest}" "\n```" open)
    if(open EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${rest}" 0 ${open} before)
    string(FIND "${before}" "\n" line_start REVERSE)
    math(EXPR line_start "${line_start} + 1")
    string(SUBSTRING "${before}" ${line_start} -1 mark)
    if(NOT mark MATCHES "^<!--.*-->$")
      set(mark "")
    endif()
    math(EXPR open "${open} + 4")
    string(SUBSTRING "${rest}" ${open} -1 rest)
    string(FIND "${rest}" "\n" eol)
    if(eol EQUAL -1)
      message(FATAL_ERROR "${file}: a fence ends the file")
    endif()
    string(SUBSTRING "${rest}" 0 ${eol} info)
    math(EXPR eol "${eol} + 1")
    string(SUBSTRING "${rest}" ${eol} -1 rest)
    string(FIND "\n${rest}" "\n```" close)
    if(close EQUAL -1)
      message(FATAL_ERROR "${file}: a ```${info} block has no closing fence")
    endif()
    string(SUBSTRING "${rest}" 0 ${close} body)
    math(EXPR close "${close} + 3")
    string(SUBSTRING "${rest}" ${close} -1 rest)
    math(EXPR index "${index} + 1")
    string(STRIP "${info}" info)
    cmake_language(CALL ${callback} "${file}" ${index} "${info}" "${mark}" "${body}")
  endwhile()
endfunction()

# The documents whose examples are built and run.
function(kepra_doc_files out source_dir)
  file(GLOB pages CONFIGURE_DEPENDS ${source_dir}/doc/*.md ${source_dir}/doc/*/*.md)
  set(${out} ${source_dir}/README.md ${source_dir}/CONTRIBUTING.md ${pages} PARENT_SCOPE)
endfunction()
