# Run by ctest (see TestSuites.cmake): lists the suites of one GoogleTest executable and writes
# one add_test per suite into TESTS_FILE.
cmake_policy(SET CMP0057 NEW)  # IN_LIST: ctest reads this file with no policies set

# Appends to `script` (in the caller) the test <area>:<name> that runs the gtest filter `filter`.
macro(torvelina_suite_test name filter)
  string(REPLACE "/" "_" xml "${name}")
  string(APPEND script
    "add_test([==[${ARG_LABEL}:${name}]==] [==[${ARG_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==]"
    " [==[--gtest_output=xml:${ARG_XML_DIR}/${xml}.xml]==])\n"
    "set_tests_properties([==[${ARG_LABEL}:${name}]==] PROPERTIES LABELS [==[${ARG_LABEL}]==]"
    " WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==] ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])\n")
endmacro()

function(torvelina_list_test_suites)
  cmake_parse_arguments(ARG "" "EXECUTABLE;TESTS_FILE;LABEL;WORKING_DIRECTORY;XML_DIR;ENVIRONMENT;ONE_PROCESS_PER_TEST"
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
  foreach(line IN LISTS lines)
    # A suite line is "Suite." (typed suites add "  # TypeParam = ..."); its tests follow, indented
    # ("  Test", parameterized ones add "  # GetParam() = ...").
    if(line MATCHES "^([^ #]+)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_" OR suite IN_LIST ARG_ONE_PROCESS_PER_TEST)
        continue()
      endif()
      torvelina_suite_test("${suite}" "${suite}.*")
    elseif(line MATCHES "^  ([^ #]+)( +#.*)?$" AND suite IN_LIST ARG_ONE_PROCESS_PER_TEST)
      set(test "${CMAKE_MATCH_1}")
      if(NOT test MATCHES "^DISABLED_")
        torvelina_suite_test("${suite}.${test}" "${suite}.${test}")
      endif()
    endif()
  endforeach()
  file(WRITE "${ARG_TESTS_FILE}" "${script}")
endfunction()
