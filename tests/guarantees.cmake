# SPDX-License-Identifier: MIT
# Whole-library guarantees: load-time initialisation, errno across loading,
# concurrent first calls, and no allocation.
set(KEPRA_GUARANTEES_DIR ${CMAKE_CURRENT_SOURCE_DIR}/guarantees)
find_package(Threads REQUIRED)

function(kepra_guarantee_target name)
  target_include_directories(${name} PRIVATE ${KEPRA_GUARANTEES_DIR}
                                             ${CMAKE_CURRENT_SOURCE_DIR}/support)
  target_compile_options(${name} PRIVATE ${KEPRA_MATH_WARNINGS} ${KEPRA_MATH_FP_FLAGS})
endfunction()

# Every export over a fixed spread of arguments, shared by the thread and
# allocation tests.
add_library(kepra_guarantee_calls STATIC ${KEPRA_GUARANTEES_DIR}/export_calls.cpp)
kepra_guarantee_target(kepra_guarantee_calls)
target_link_libraries(kepra_guarantee_calls PUBLIC kepra_math_c99l)

# --- load-time initialisation ---

# A build of the library whose initializers report each evaluation to a
# recorder in a library of its own.
add_library(kepra_init_trace_recorder SHARED ${KEPRA_GUARANTEES_DIR}/init_trace_recorder.cpp)
target_compile_options(kepra_init_trace_recorder PRIVATE ${KEPRA_MATH_WARNINGS})

add_test(NAME Guarantees.InitializerObjectsInEveryUnit
         COMMAND bash ${KEPRA_GUARANTEES_DIR}/check_initializer_objects.sh ${CMAKE_NM} ${CMAKE_OBJDUMP}
                 $<TARGET_OBJECTS:kepra_math_c99l>
         COMMAND_EXPAND_LISTS)

if(KEPRA_MATH_SHARED)
  kepra_math_add_library(kepra_math_c99l_traced SHARED)
  target_compile_definitions(kepra_math_c99l_traced PRIVATE KEPRA_MATH_TRACE_INITIALIZERS)
  target_link_libraries(kepra_math_c99l_traced PRIVATE kepra_init_trace_recorder)

  add_executable(guarantee_load_time_init ${KEPRA_GUARANTEES_DIR}/load_time_init_test.cpp
                 ${KEPRA_GUARANTEES_DIR}/export_calls.cpp)
  kepra_guarantee_target(guarantee_load_time_init)
  target_link_libraries(guarantee_load_time_init PRIVATE kepra_math_c99l_traced
                        kepra_init_trace_recorder kepra_test_support)
  gtest_discover_tests(guarantee_load_time_init DISCOVERY_TIMEOUT 60)
else()
  kepra_skip_without_shared_object(LoadTimeInit
    "counts the constructors run while the shared object is loaded")
  # From the archive, a program links only the units it calls, and their
  # initializers run before main.
  kepra_math_add_library(kepra_math_c99l_traced_static STATIC)
  set_target_properties(kepra_math_c99l_traced_static PROPERTIES OUTPUT_NAME kepra_math_c99l_traced)
  target_compile_definitions(kepra_math_c99l_traced_static PRIVATE KEPRA_MATH_TRACE_INITIALIZERS)
  target_link_libraries(kepra_math_c99l_traced_static PRIVATE kepra_init_trace_recorder)
  add_executable(guarantee_static_init_before_main
                 ${KEPRA_GUARANTEES_DIR}/static_init_before_main.cpp)
  kepra_guarantee_target(guarantee_static_init_before_main)
  target_link_libraries(guarantee_static_init_before_main PRIVATE kepra_math_c99l_traced_static
                        kepra_init_trace_recorder)
  add_test(NAME Guarantees.StaticInitializersBeforeMain COMMAND guarantee_static_init_before_main)
endif()

# errno at the start of main, with and without the library loaded.
foreach(variant IN ITEMS linked unlinked)
  set(name Guarantees.ErrnoAtStartOfMain.${variant})
  if(WIN32)
    kepra_skip_on_target(${name} "finds the loaded library with dl_iterate_phdr")
    continue()
  elseif(variant STREQUAL "linked" AND NOT KEPRA_MATH_SHARED)
    kepra_skip_without_shared_object(${name} "loads the shared object without calling it")
    continue()
  endif()
  set(target guarantee_errno_at_start_${variant})
  add_executable(${target} ${KEPRA_GUARANTEES_DIR}/errno_at_start.cpp)
  kepra_guarantee_target(${target})
  if(variant STREQUAL "linked")
    # Linked but never called: keep the library among the needed ones.
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
    target_link_libraries(${target} PRIVATE kepra_math_c99l)
    target_compile_definitions(${target} PRIVATE KEPRA_TEST_EXPECT_LIBRARY=1)
  else()
    target_compile_definitions(${target} PRIVATE KEPRA_TEST_EXPECT_LIBRARY=0)
  endif()
  add_test(NAME ${name} COMMAND ${target})
endforeach()

# errno preset across dlopen of the library and of its traced build.
if(WIN32)
  kepra_skip_on_target(Guarantees.ErrnoAcrossDlopen "opens the library with dlopen")
elseif(KEPRA_MATH_SHARED)
  add_library(kepra_errno_control MODULE ${KEPRA_GUARANTEES_DIR}/errno_control.cpp)
  target_link_libraries(kepra_errno_control PRIVATE m)
  add_executable(guarantee_errno_across_dlopen ${KEPRA_GUARANTEES_DIR}/errno_across_dlopen.cpp)
  kepra_guarantee_target(guarantee_errno_across_dlopen)
  target_link_libraries(guarantee_errno_across_dlopen PRIVATE kepra_init_trace_recorder ${CMAKE_DL_LIBS})
  target_compile_definitions(guarantee_errno_across_dlopen PRIVATE
    KEPRA_TEST_LIBRARY="$<TARGET_FILE:kepra_math_c99l>"
    KEPRA_TEST_TRACED_LIBRARY="$<TARGET_FILE:kepra_math_c99l_traced>"
    KEPRA_TEST_CONTROL_LIBRARY="$<TARGET_FILE:kepra_errno_control>")
  add_dependencies(guarantee_errno_across_dlopen kepra_math_c99l kepra_math_c99l_traced
                   kepra_errno_control)
  add_test(NAME Guarantees.ErrnoAcrossDlopen COMMAND guarantee_errno_across_dlopen)
  set_tests_properties(Guarantees.ErrnoAcrossDlopen PROPERTIES SKIP_RETURN_CODE 77)
else()
  kepra_skip_without_shared_object(Guarantees.ErrnoAcrossDlopen "opens the shared object with dlopen")
endif()

# --- threads ---

add_executable(guarantee_concurrent_first_calls ${KEPRA_GUARANTEES_DIR}/concurrent_first_calls.cpp)
kepra_guarantee_target(guarantee_concurrent_first_calls)
target_link_libraries(guarantee_concurrent_first_calls PRIVATE kepra_guarantee_calls Threads::Threads)
add_test(NAME Guarantees.ConcurrentFirstCalls COMMAND guarantee_concurrent_first_calls)

# --- no allocation (skipped under sanitizers, whose runtimes own malloc) ---

if(WIN32)
  kepra_skip_on_target(Guarantees.NoAllocation
    "replaces the C library's allocation functions in the program, which a DLL does not call")
elseif(KEPRA_MATH_SHARED)
  add_executable(guarantee_no_allocation ${KEPRA_GUARANTEES_DIR}/no_allocation.cpp)
  kepra_guarantee_target(guarantee_no_allocation)
  target_link_libraries(guarantee_no_allocation PRIVATE kepra_guarantee_calls)
  add_test(NAME Guarantees.NoAllocation COMMAND guarantee_no_allocation)
  set_tests_properties(Guarantees.NoAllocation PROPERTIES SKIP_RETURN_CODE 77)
else()
  kepra_skip_without_shared_object(Guarantees.NoAllocation
    "tells the library's allocations by the shared object's address range")
endif()
