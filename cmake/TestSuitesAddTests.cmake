# Run by ctest (see TestSuites.cmake): lists the suites of one GoogleTest executable and writes
# one add_test per group of suites into TESTS_FILE.
cmake_policy(SET CMP0057 NEW)  # IN_LIST: ctest reads this file with no policies set

# Appends to `script` (in the caller) the test <area>:<name> that runs the gtest filter `filter`,
# writing its report to <xml>.xml.
macro(torvelina_suite_test name filter xml)
  string(REPLACE "/" "_" report "${xml}")
  string(APPEND script
    "add_test([==[${ARG_LABEL}:${name}]==] [==[${ARG_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==]"
    " [==[--gtest_output=xml:${ARG_XML_DIR}/${report}.xml]==])\n"
    "set_tests_properties([==[${ARG_LABEL}:${name}]==] PROPERTIES LABELS [==[${ARG_LABEL}]==]"
    " WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==] ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])\n")
endmacro()

# Appends the test of the suites gathered so far (`group`, in the caller) and empties it: one suite
# keeps its own name, several are named <first>+<second>+...
macro(torvelina_flush_suites)
  if(group)
    list(JOIN group "+" names)
    list(TRANSFORM group APPEND ".*" OUTPUT_VARIABLE filters)
    list(JOIN filters ":" filter)
    list(GET group 0 first)
    torvelina_suite_test("${names}" "${filter}" "${first}")
    set(group "")
  endif()
endmacro()

function(torvelina_list_test_suites)
  cmake_parse_arguments(ARG "" "EXECUTABLE;TESTS_FILE;LABEL;WORKING_DIRECTORY;XML_DIR;ENVIRONMENT;ONE_PROCESS_PER_TEST;SUITES_PER_PROCESS"
                        "" ${ARGN})
  # An instrumented executable takes seconds to start on a busy machine.
  execute_process(
    COMMAND "${ARG_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
    TIMEOUT 300
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${ARG_EXECUTABLE} failed (${result}):\n${output}\n${errors}")
  endif()

  string(REPLACE ";" "" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(script "")
  set(suite "")
  set(group "")
  foreach(line IN LISTS lines)
    # A suite line is "Suite." (typed suites add "  # TypeParam = ..."); its tests follow, indented
    # ("  Test", parameterized ones add "  # GetParam() = ...").
    if(line MATCHES "^([^ #]+)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_" OR suite IN_LIST ARG_ONE_PROCESS_PER_TEST)
        continue()
      endif()
      list(APPEND group "${suite}")
      list(LENGTH group grouped)
      if(grouped GREATER_EQUAL ARG_SUITES_PER_PROCESS)
        torvelina_flush_suites()
      endif()
    elseif(line MATCHES "^  ([^ #]+)( +#.*)?$" AND suite IN_LIST ARG_ONE_PROCESS_PER_TEST)
      set(test "${CMAKE_MATCH_1}")
      if(NOT test MATCHES "^DISABLED_")
        torvelina_suite_test("${suite}.${test}" "${suite}.${test}" "${suite}.${test}")
      endif()
    endif()
  endforeach()
  torvelina_flush_suites()
  file(WRITE "${ARG_TESTS_FILE}" "${script}")
endfunction()
