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

function(vexmor_test_compile_options target)
  vexmor_warnings(${target})
  separate_arguments(test_opt UNIX_COMMAND "${VEXMOR_TEST_OPTIMIZE}")
  target_compile_options(${target} PRIVATE ${test_opt})
endfunction()

# Programs whose tests carry the unit label; the unit_tests target builds just those.
function(vexmor_unit_program name)
  set_property(GLOBAL APPEND PROPERTY VEXMOR_UNIT_PROGRAMS ${name})
endfunction()

# A test executable registered with CTest under a label (unit, ui, net, view, e2e).
function(vexmor_test name label)
  # PLATFORM: the Qt platform the tests run on (offscreen unless a real display is asked
  # for: "xcb" runs them in windows of the display ./test starts under xvfb-run).
  cmake_parse_arguments(T "" "PLATFORM" "SOURCES;LIBS" ${ARGN})
  if(NOT T_PLATFORM)
    set(T_PLATFORM offscreen)
  endif()
  # Tests on a real display share its one pointer and keyboard: never two at once.
  set(serial FALSE)
  if(T_PLATFORM STREQUAL "xcb")
    set(serial TRUE)
  endif()
  add_executable(${name} ${T_SOURCES})
  vexmor_test_compile_options(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(label STREQUAL "unit")
    vexmor_unit_program(${name})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES LABELS ${label}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  # Headless whatever runs ctest: no display, no sound card, a throw-away home. Set from
  # an include file read after discovery, since a list value cannot pass through PROPERTIES.
  set(home ${CMAKE_BINARY_DIR}/test-home)
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cmake)
  file(WRITE ${env_file} "if(DEFINED ${name}_TESTS)
  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT
    \"QT_QPA_PLATFORM=${T_PLATFORM};ALSOFT_DRIVERS=null;XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;VEXMOR_TEST_SHOTS=${CMAKE_BINARY_DIR}/test-shots\"
    RUN_SERIAL ${serial})
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()
