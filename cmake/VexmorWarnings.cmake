# One set of warnings for every target of the tree.
function(vexmor_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wshadow -Wnon-virtual-dtor -pedantic>
    $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra -Wshadow -pedantic>)
endfunction()

# A test executable registered with CTest under a label (unit, ui, net, view, e2e).
function(vexmor_test name label)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  vexmor_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
