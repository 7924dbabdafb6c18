# Warnings for our own targets only; third-party headers come in as system includes.
function(torvelina_warnings target)
  # In a unity build every source is included into a batch file, so GCC takes each for a header
  # and warns about anonymous-namespace types in coroutine frames; that warning is meant for
  # real headers only.
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
