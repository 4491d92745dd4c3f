# Test registration for Windows builds run on Linux under Wine.
#
# Listing a program's test cases and then starting Wine once for every case
# costs about a second each; a Windows test program is therefore registered
# as one CTest test that runs all of its cases. The test's properties
# (ENVIRONMENT, TIMEOUT, ...) are kept; the discovery options are ignored.
function(gtest_discover_tests target)
  cmake_parse_arguments(ARG "NO_PRETTY_TYPES;NO_PRETTY_VALUES" "DISCOVERY_MODE;DISCOVERY_TIMEOUT;TEST_PREFIX;TEST_SUFFIX;WORKING_DIRECTORY"
                        "PROPERTIES;EXTRA_ARGS;TEST_LIST" ${ARGN})
  set(working ${CMAKE_CURRENT_BINARY_DIR})
  if(ARG_WORKING_DIRECTORY)
    set(working ${ARG_WORKING_DIRECTORY})
  endif()
  add_test(NAME ${target} COMMAND ${target} ${ARG_EXTRA_ARGS} WORKING_DIRECTORY ${working})
  set_tests_properties(${target} PROPERTIES TIMEOUT 600 ${ARG_PROPERTIES})
endfunction()
