# Adds every listed sub-folder that has a CMakeLists.txt and collects the object
# library each one defines (named PREFIX<folder>) into OUT_VAR.
function(vexmor_add_parts prefix out_var)
  set(found "")
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
      if(TARGET ${prefix}${dir})
        list(APPEND found ${prefix}${dir})
      endif()
    endif()
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()
