# velmora_add_test(NAME
#                  SOURCES file...
#                  [LIBS library...]
#                  [MAIN library]
#                  [PROPERTIES name value...]
#                  [DISCOVERY_TIMEOUT seconds]
#                  [DISCOVER_AT_TEST_TIME] [NO_PRETTY_VALUES] [X_SERVER])
#
# Adds the GoogleTest program NAME from SOURCES, linked with LIBS and with
# GTest::gtest_main (or with the library MAIN that brings its own main()),
# and registers its cases with CTest. On Linux every case becomes a test
# (listed at build time, or when ctest runs with DISCOVER_AT_TEST_TIME); a
# Windows program runs under the emulator (Wine) as one test, see
# WindowsTests.cmake. PROPERTIES are test properties (ENVIRONMENT,
# TIMEOUT, ...). X_SERVER gives a Windows program a private X server
# (wine-run.sh --x-server), since Wine makes windows only with one. More sources,
# definitions and dependencies are added to the target NAME afterwards.
# A Windows program that makes windows runs in a Wine prefix of its own: a
# prefix whose server another test started without an X server makes no
# windows for later programs, whatever display they have.
set(VELMORA_WINE_WITH_X ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh --prefix)

function(velmora_add_test name)
  cmake_parse_arguments(ARG "DISCOVER_AT_TEST_TIME;NO_PRETTY_VALUES;X_SERVER" "MAIN;DISCOVERY_TIMEOUT"
                        "SOURCES;LIBS;PROPERTIES" ${ARGN})
  if(NOT ARG_MAIN)
    set(ARG_MAIN GTest::gtest_main)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${ARG_MAIN})

  if(WIN32 AND ARG_X_SERVER)
    add_test(NAME ${name}
      COMMAND ${VELMORA_WINE_WITH_X} ${CMAKE_CURRENT_BINARY_DIR}/wineprefix-${name} --x-server
              $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 ${ARG_PROPERTIES})
    return()
  endif()

  set(options)
  if(ARG_DISCOVER_AT_TEST_TIME)
    list(APPEND options DISCOVERY_MODE PRE_TEST)
  endif()
  if(ARG_NO_PRETTY_VALUES)
    list(APPEND options NO_PRETTY_VALUES)
  endif()
  if(ARG_DISCOVERY_TIMEOUT)
    list(APPEND options DISCOVERY_TIMEOUT ${ARG_DISCOVERY_TIMEOUT})
  endif()
  if(ARG_PROPERTIES)
    list(APPEND options PROPERTIES ${ARG_PROPERTIES})
  endif()
  gtest_discover_tests(${name} ${options})
endfunction()
