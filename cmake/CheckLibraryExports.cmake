# cmake -DLIBRARY=<file> -DMAX_EXPORTED=<n> -DMAX_NAMED_RELOCATIONS=<n> -P CheckLibraryExports.cmake
# Counts the names a shared library exports and its relocations by name (each a look-up of the
# dynamic linker when the library is loaded) and fails when either is over its bound.
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE exported RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "\n" lines "\n${exported}")
list(LENGTH lines exportedCount)
math(EXPR exportedCount "${exportedCount} - 1")
# A pipe: under the sanitizers the library holds millions of relative relocations.
execute_process(COMMAND readelf -rW ${LIBRARY} COMMAND grep -v RELATIVE COMMAND grep -c R_X86_64_
                OUTPUT_VARIABLE namedCount OUTPUT_STRIP_TRAILING_WHITESPACE RESULTS_VARIABLE results)
list(GET results 0 failed)
if(failed OR NOT namedCount MATCHES "^[0-9]+$")
  message(FATAL_ERROR "readelf could not read ${LIBRARY}")
endif()
message(STATUS "${LIBRARY}: ${exportedCount} exported names (at most ${MAX_EXPORTED}), "
               "${namedCount} relocations by name (at most ${MAX_NAMED_RELOCATIONS})")
if(exportedCount GREATER MAX_EXPORTED OR namedCount GREATER MAX_NAMED_RELOCATIONS)
  message(FATAL_ERROR "over the bound: what the program loads must not grow its dynamic linking back")
endif()
