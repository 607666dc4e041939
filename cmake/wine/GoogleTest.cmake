# gtest_discover_tests and gtest_add_tests for the Windows build: each test
# program becomes ONE CTest test that runs all its cases in one Wine
# process, instead of one Wine start per case (and a discovery run that a
# first Wine start would make time out). The test programs are the same as
# natively; only how CTest starts them differs. Found through
# CMAKE_MODULE_PATH (cmake/windows.cmake) ahead of CMake's own module.

# The prefix is prepared once, before the first program runs.
function(_quorne_wine_prefix_fixture)
  get_property(done GLOBAL PROPERTY QUORNE_WINE_PREFIX_FIXTURE)
  if(NOT done)
    set_property(GLOBAL PROPERTY QUORNE_WINE_PREFIX_FIXTURE TRUE)
    add_test(NAME wine_prefix COMMAND ${QUORNE_WINE_PREFIX_COMMAND} ${QUORNE_WINEPREFIX})
    set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix LABELS wine TIMEOUT 300)
  endif()
endfunction()

function(_quorne_whole_gtest target)
  if(target IN_LIST QUORNE_WINE_NOT_RUN)
    return()  # built, but not run under Wine (cmake/windows.cmake says why)
  endif()
  _quorne_wine_prefix_fixture()
  cmake_parse_arguments(arg "NO_PRETTY_TYPES;NO_PRETTY_VALUES"
    "TEST_PREFIX;TEST_SUFFIX;WORKING_DIRECTORY;TEST_LIST;DISCOVERY_TIMEOUT;XML_OUTPUT_DIR;DISCOVERY_MODE;TEST_FILTER;TARGET"
    "EXTRA_ARGS;PROPERTIES;SOURCES" ${ARGN})
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(filter)
  if(arg_TEST_FILTER)
    set(filter --gtest_filter=${arg_TEST_FILTER})
  endif()
  set(name ${arg_TEST_PREFIX}${target}${arg_TEST_SUFFIX})
  add_test(NAME ${name} COMMAND ${target} ${filter} ${arg_EXTRA_ARGS}
           WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
  set_tests_properties(${name} PROPERTIES TIMEOUT 900 ${arg_PROPERTIES})
  set_property(TEST ${name} APPEND PROPERTY LABELS wine)
  set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED wine_prefix)
  if(arg_TEST_LIST)
    set(${arg_TEST_LIST} ${name} PARENT_SCOPE)
  endif()
endfunction()

function(gtest_discover_tests target)
  _quorne_whole_gtest(${target} ${ARGN})
endfunction()

function(gtest_add_tests)
  cmake_parse_arguments(arg "" "TARGET" "" ${ARGN})
  _quorne_whole_gtest(${arg_TARGET} ${arg_UNPARSED_ARGUMENTS})
endfunction()
