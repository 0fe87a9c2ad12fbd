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
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  galley_test_pch()
  target_precompile_headers(${name} REUSE_FROM galley_test_pch)
  set(_properties LABELS "${T_LABELS}")
  if(T_ENVIRONMENT)
    list(APPEND _properties ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${_properties})
endfunction()
