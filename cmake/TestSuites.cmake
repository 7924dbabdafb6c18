# Registers a GoogleTest executable's tests with CTest a few suites at a time: each group of
# suites runs in one process of its own. A sanitizer-instrumented test process spends about a
# second starting (loading and relocating the instrumented libraries, and checking for leaks at
# its end) besides its tests, which, suite by suite, was half of the time of most areas. The
# executable is asked for its suites when ctest starts (as gtest_discover_tests does in PRE_TEST
# mode), each test's own time goes to Testing/gtest/<area>/<first suite>.xml (scripts/slowest lists
# the slowest), and the CTest name is <area>:<Suite>+<Suite>+..., so `ctest -R PlayHistoryTest`
# still finds a suite.
#
# SUITES_PER_PROCESS (8 unless given) is how many suites share a process; an area whose suites each
# take long (the end-to-end cases) gives 1. A suite whose tests must not share a process is named
# under ONE_PROCESS_PER_TEST: each of its tests runs alone, as <area>:<Suite>.<Test>.
#
# torvelina_add_test_suites(<target> LABEL <area> [ENVIRONMENT <var=value>...]
#                           [SUITES_PER_PROCESS <n>] [ONE_PROCESS_PER_TEST <suite>...])
set(TORVELINA_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesAddTests.cmake)

function(torvelina_add_test_suites target)
  cmake_parse_arguments(ARG "" "LABEL;SUITES_PER_PROCESS" "ENVIRONMENT;ONE_PROCESS_PER_TEST" ${ARGN})
  if(NOT ARG_SUITES_PER_PROCESS)
    set(ARG_SUITES_PER_PROCESS 8)
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  if(NOT EXISTS \"${base}_tests.cmake\" OR\n"
    "     NOT \"${base}_tests.cmake\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
    "     NOT \"${base}_tests.cmake\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    include(\"${TORVELINA_TEST_SUITES_SCRIPT}\")\n"
    "    torvelina_list_test_suites(\n"
    "      EXECUTABLE [==[$<TARGET_FILE:${target}>]==]\n"
    "      TESTS_FILE [==[${base}_tests.cmake]==]\n"
    "      LABEL [==[${ARG_LABEL}]==]\n"
    "      WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n"
    "      XML_DIR [==[${PROJECT_BINARY_DIR}/Testing/gtest/${ARG_LABEL}]==]\n"
    "      ENVIRONMENT [==[${ARG_ENVIRONMENT}]==]\n"
    "      ONE_PROCESS_PER_TEST [==[${ARG_ONE_PROCESS_PER_TEST}]==]\n"
    "      SUITES_PER_PROCESS ${ARG_SUITES_PER_PROCESS})\n"
    "  endif()\n"
    "  include(\"${base}_tests.cmake\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
