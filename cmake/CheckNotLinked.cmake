# cmake -DFILES=<file>,<file>... -DFORBIDDEN=<regex> -P CheckNotLinked.cmake
# Fails when any of the files loads, directly or through another library, a library whose name
# matches FORBIDDEN.
string(REPLACE "," ";" files "${FILES}")
foreach(file IN LISTS files)
  execute_process(COMMAND ldd ${file} OUTPUT_VARIABLE loaded RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ldd could not read ${file}")
  endif()
  string(REGEX MATCHALL "[^\n\t /]*(${FORBIDDEN})[^\n\t /]*" found "${loaded}")
  list(REMOVE_DUPLICATES found)
  string(REGEX MATCHALL "\n" lines "${loaded}")
  list(LENGTH lines count)
  message(STATUS "${file}: ${count} libraries loaded at start")
  if(found)
    message(FATAL_ERROR "${file} loads ${found} at start: open it on first use instead")
  endif()
endforeach()
