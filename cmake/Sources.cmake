# Sources are gathered per folder so that adding a file needs no edit here.
# torvelina_sources(<out-var> <dir> [EXCLUDE <regex>...])
function(torvelina_sources out dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
       ${dir}/*.cpp ${dir}/*.h ${dir}/*.hpp ${dir}/*.c)
  foreach(rx IN LISTS ARG_EXCLUDE)
    list(FILTER found EXCLUDE REGEX "${rx}")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
