# Run by CTest when it reads a test folder (brc_discover_tests, cmake/BrcModule.cmake): lists a
# GoogleTest program's tests and writes CTEST_FILE, one CTest test per test suite, each running that
# suite's cases in one process (--gtest_filter=<suite>.*). The test's name is <program>:<suite>:
# two programs may have suites of one name. Needs TEST_EXECUTABLE, TEST_WORKING_DIR, CTEST_FILE,
# TEST_PROPERTIES (a list of property/value pairs, may be empty) and DISCOVERY_TIMEOUT.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${TEST_WORKING_DIR}"
                TIMEOUT ${DISCOVERY_TIMEOUT}
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${code}): ${listing}${listing_errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
get_filename_component(program "${TEST_EXECUTABLE}" NAME)
set(content "")
set(suites "")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends its name with a dot; a parameterised one is
  # followed by a comment ("  # TypeParam = ..."). Its cases are the indented lines under it.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_" OR suite MATCHES "/DISABLED_")
      continue()
    endif()
    list(APPEND suites "${suite}")
    set(name "${program}:${suite}")
    string(APPEND content "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n")
    string(APPEND content "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]")
    foreach(property IN LISTS TEST_PROPERTIES)
      string(APPEND content " [==[${property}]==]")
    endforeach()
    string(APPEND content ")\n")
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suite")
endif()
file(WRITE "${CTEST_FILE}" "${content}")
