# Most of a source's compile time is parsing the standard library's headers. Clang reads
# a precompiled header lazily, so compiling those once per target saves about a third of
# each source's time; gcc loads the whole file for every source and gains nothing, so it
# is used with clang only.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(vexmor_pch_default ON)
else()
  set(vexmor_pch_default OFF)
endif()
option(VEXMOR_STD_PCH "Precompile the standard headers for each target" ${vexmor_pch_default})

# Every C++ target below `dir` with enough sources to repay its own header.
function(vexmor_std_pch dir)
  if(NOT VEXMOR_STD_PCH)
    return()
  endif()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    vexmor_std_pch(${sub})
  endforeach()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count GREATER_EQUAL 3)
      target_precompile_headers(${target} PRIVATE
        "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/std_pch.hpp>")
    endif()
  endforeach()
endfunction()
