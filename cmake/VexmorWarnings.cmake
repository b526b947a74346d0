# One set of warnings for every target of the tree; ./test makes them errors (VEXMOR_WERROR),
# so a warning is mended where it is written. Outside code keeps its own flags.
option(VEXMOR_WERROR "Warnings are errors in the tree's own targets" OFF)
function(vexmor_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wshadow -Wnon-virtual-dtor -pedantic>
    $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra -Wshadow -pedantic>)
  if(VEXMOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Test sources build without optimisation by default: they are most of the build's
# compile time and run in seconds either way. The code under test keeps the build type's.
set(VEXMOR_TEST_OPTIMIZE "-O0" CACHE STRING "Optimisation flags for test sources")

# Test sources compile in batches of several files: each test file pulls in the same fakes
# and fixtures, whose inline code would otherwise be compiled once per file. 0 compiles
# every file on its own (quicker to rebuild after editing one test).
set(VEXMOR_TEST_BATCH 8 CACHE STRING "Test sources compiled together in one unit (0: none)")

function(vexmor_test_compile_options target)
  vexmor_warnings(${target})
  separate_arguments(test_opt UNIX_COMMAND "${VEXMOR_TEST_OPTIMIZE}")
  target_compile_options(${target} PRIVATE ${test_opt})
endfunction()

function(vexmor_test_batches target)
  if(VEXMOR_TEST_BATCH GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${VEXMOR_TEST_BATCH})
  endif()
endfunction()

# Programs whose tests carry the unit label; the unit_tests target builds just those.
function(vexmor_unit_program name)
  set_property(GLOBAL APPEND PROPERTY VEXMOR_UNIT_PROGRAMS ${name})
endfunction()

# A test executable registered with CTest under a label (unit, ui, net, view, e2e).
function(vexmor_test name label)
  # PLATFORM: the Qt platform the tests run on (offscreen unless a real display is asked
  # for: "xcb" runs them in windows of the display ./test starts under xvfb-run).
  # CASES_APART: each case runs in a process of its own (for cases that set up what a
  # process can set up only once); otherwise the program runs all its cases in one.
  # ALONE: sources kept out of the batches of SOURCES (their file-local names clash with
  # another's); they are batched among themselves.
  cmake_parse_arguments(T "CASES_APART" "PLATFORM" "SOURCES;LIBS;ALONE" ${ARGN})
  if(NOT T_PLATFORM)
    set(T_PLATFORM offscreen)
  endif()
  add_executable(${name} ${T_SOURCES})
  vexmor_test_compile_options(${name})
  vexmor_test_batches(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(T_ALONE)
    # Kept out of the others' batches, but batched among themselves: a file compiled on
    # its own costs several times its share of a batch.
    add_library(${name}_apart OBJECT ${T_ALONE})
    vexmor_test_compile_options(${name}_apart)
    vexmor_test_batches(${name}_apart)
    target_link_libraries(${name}_apart PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
    # What a CMakeLists adds to the program later (fixture folders) reaches these too.
    target_compile_definitions(${name}_apart PRIVATE
      $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_include_directories(${name}_apart PRIVATE
      $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_link_libraries(${name} PRIVATE ${name}_apart)
  endif()
  if(label STREQUAL "unit")
    vexmor_unit_program(${name})
  endif()
  set(apart "")
  if(T_CASES_APART)
    set(apart CASES_APART)
  endif()
  vexmor_test_run(${name} ${name} ${label} PLATFORM "${T_PLATFORM}" ${apart})
endfunction()

# One run of a test program under ctest: RUN is the test's name (or, for cases apart, the
# prefix of each case's name). ENV: more variables for the run.
function(vexmor_test_run program run label)
  cmake_parse_arguments(R "CASES_APART" "PLATFORM" "ENV" ${ARGN})
  # Tests on a real display share its one pointer and keyboard: never two at once.
  set(serial FALSE)
  if(R_PLATFORM STREQUAL "xcb")
    set(serial TRUE)
  endif()
  # Headless whatever runs ctest: no display, no sound card, a throw-away home.
  set(home ${CMAKE_BINARY_DIR}/test-home)
  set(env "QT_QPA_PLATFORM=${R_PLATFORM};ALSOFT_DRIVERS=null;XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;VEXMOR_TEST_SHOTS=${CMAKE_BINARY_DIR}/test-shots")
  foreach(variable ${R_ENV})
    set(env "${env};${variable}")
  endforeach()
  if(NOT R_CASES_APART)
    # Starting a program costs more than most of its cases: one process runs them all,
    # and a failure prints only the failing cases.
    add_test(NAME ${run} COMMAND ${program} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${run} PROPERTIES LABELS ${label} ENVIRONMENT "${env}" RUN_SERIAL ${serial})
    return()
  endif()
  set(prefix "")
  if(NOT run STREQUAL program)
    set(prefix "${run}.")
  endif()
  gtest_discover_tests(${program}
    DISCOVERY_TIMEOUT 60
    TEST_PREFIX "${prefix}"
    TEST_LIST ${run}_TESTS
    PROPERTIES LABELS ${label}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  # Set from an include file read after discovery, since a list value cannot pass through
  # PROPERTIES.
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${run}_env.cmake)
  string(REPLACE ";" "\\;" escaped "${env}")
  file(WRITE ${env_file} "if(DEFINED ${run}_TESTS)
  set_tests_properties(\${${run}_TESTS} PROPERTIES ENVIRONMENT \"${escaped}\" RUN_SERIAL ${serial})
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()
