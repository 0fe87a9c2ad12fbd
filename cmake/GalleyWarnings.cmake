# galley_warnings(target): the project's warning level, applied to every target of ours.
function(galley_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
  if(GALLEY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# galley_test_pch(): one precompiled GoogleTest header that every test executable reuses. One per
# test would cost about 130 MB of disk each; the test targets share the flags it is built with.
function(galley_test_pch)
  if(TARGET galley_test_pch)
    return()
  endif()
  set(_source "${CMAKE_BINARY_DIR}/galley_test_pch.cpp")
  if(NOT EXISTS "${_source}")
    file(WRITE "${_source}" "// The precompiled header's own translation unit.\n")
  endif()
  add_library(galley_test_pch OBJECT "${_source}")
  galley_warnings(galley_test_pch)
  target_link_libraries(galley_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_compile_options(galley_test_pch PRIVATE -O0)
  target_precompile_headers(galley_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string>
    <vector> <memory> <functional>)
endfunction()

# The label `threads` marks every test whose process starts a thread of its own or through the
# code under test: a socket's receive thread, a relay or a remote participant on a thread, a
# resolver's lookup thread, a line reader. The ThreadSanitizer preset runs those tests alone, and
# builds only what they run (the target galley_threads_tests).

# galley_add_test(name SOURCES... LIBS... [LABELS...] [ENVIRONMENT VAR=VALUE...]): a GoogleTest
# executable whose cases CTest runs one by one, each with the environment given.
function(galley_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  galley_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_options(${name} PRIVATE -O0)
  if(GALLEY_UNITY_TESTS)
    # One translation unit per executable: the test sources are compiled together, after one
    # parse of the headers they share. GCC's subobject-linkage warning is for headers, and takes
    # every combined source for one: a TEST_F on a fixture of the source's anonymous namespace
    # is no ODR hazard there.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${GALLEY_UNITY_BATCH_SIZE})
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  galley_test_pch()
  target_precompile_headers(${name} REUSE_FROM galley_test_pch)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  # Labels and environment are lists, which gtest_discover_tests (CMake 3.25) cuts at the first
  # element: CTest sets them instead, after discovery, from a file of this folder that it reads
  # next (the discovery leaves the cases' names in ${name}_TESTS).
  set(_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  file(WRITE "${_script}" "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS [==[${T_LABELS}]==])\n")
  if(T_ENVIRONMENT)
    file(APPEND "${_script}"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${T_ENVIRONMENT}]==])\n")
  endif()
  file(APPEND "${_script}" "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_script}")
  if("threads" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY GALLEY_THREADS_TARGETS ${name})
  endif()
endfunction()

# galley_threads_tests(TESTS names... RUNS targets...): adds the label `threads` to tests of this
# folder that run programs (scripts, the programs themselves), and has galley_threads_tests build
# the programs they run.
function(galley_threads_tests)
  cmake_parse_arguments(T "" "" "TESTS;RUNS" ${ARGN})
  foreach(_test IN LISTS T_TESTS)
    get_test_property(${_test} LABELS _labels)
    if(NOT _labels)
      set(_labels "")
    endif()
    list(APPEND _labels threads)
    set_tests_properties(${_test} PROPERTIES LABELS "${_labels}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY GALLEY_THREADS_TARGETS ${T_RUNS})
endfunction()

# galley_threads_tests_target(): the target that builds every executable the `threads` tests run.
# Call once, after every folder has been added.
function(galley_threads_tests_target)
  get_property(_targets GLOBAL PROPERTY GALLEY_THREADS_TARGETS)
  add_custom_target(galley_threads_tests)
  if(_targets)
    list(REMOVE_DUPLICATES _targets)
    add_dependencies(galley_threads_tests ${_targets})
  endif()
endfunction()
