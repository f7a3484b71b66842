# Run with cmake -P: the ctest entries written for a program's test listing,
# a suite to an entry or a test to an entry, checked word for word.
cmake_minimum_required(VERSION 3.18)
set(work "${CMAKE_CURRENT_BINARY_DIR}/suite-entries-test")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
# A program that lists its tests as GoogleTest does: a banner, a typed suite,
# parameters whose printed values hold a list separator and brackets.
file(WRITE "${work}/program.sh" [=[
echo "Running main() from gtest_main.cc"
echo "Plain."
echo "  First"
echo "  Second"
echo "Typed/0.  # TypeParam = int"
echo "  Works"
echo "Values/Param."
echo "  Case/0  # GetParam() = [1; 2]"
echo "  Case/1  # GetParam() = 3"
echo "Fresh."
echo "  One"
echo "  Two"
]=])

include(${CMAKE_CURRENT_LIST_DIR}/../HalvornSuiteTestsAdd.cmake)
set(TEST_EXECUTABLE "${work}/program.sh")
set(TEST_EXECUTOR /bin/sh)
set(TEST_WORKING_DIR "${work}")
set(TEST_EXTRA_ARGS --extra)
set(TEST_PROPERTIES "LABELS;gui;PROCESSORS;2")
set(TEST_PREFIX "")
set(TEST_SUFFIX "")
set(TEST_TIMEOUT 10)
set(TEST_DISCOVERY_TIMEOUT 30)
set(SUITES_PER_TEST "Fresh")

set(failures 0)
function(expect_lines file expected)
  file(STRINGS "${file}" lines REGEX "^add_test")
  list(TRANSFORM lines REPLACE "^add_test\\(\\[==\\[([^]]*)\\]==\\] /bin/sh [^ ]+ \\[==\\[--gtest_filter=([^]]*)\\]==\\] --extra\\)$" "\\1 \\2")
  if(NOT lines STREQUAL expected)
    message(SEND_ERROR "entries in ${file}:\n  ${lines}\nexpected:\n  ${expected}")
  endif()
endfunction()
function(expect_timeout file name seconds)
  file(READ "${file}" text)
  string(FIND "${text}" "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] TIMEOUT ${seconds} [==[LABELS]==] [==[gui]==] [==[PROCESSORS]==] [==[2]==])" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${name}: no timeout of ${seconds} s with the given properties in ${file}")
  endif()
endfunction()

# A suite to an entry, but for the suite named to keep a process per test.
set(PER_TEST "")
set(CTEST_FILE "${work}/suites.cmake")
halvorn_suite_tests_impl()
expect_lines("${CTEST_FILE}" "Plain.* Plain.*;Typed/0.* Typed/0.*;Values/Param.* Values/Param.*;Fresh.One Fresh.One;Fresh.Two Fresh.Two")
expect_timeout("${CTEST_FILE}" "Plain.*" 20)
expect_timeout("${CTEST_FILE}" "Typed/0.*" 10)
expect_timeout("${CTEST_FILE}" "Fresh.One" 10)
file(READ "${CTEST_FILE}" text)
# A skipped test shows as skipped only where it is the entry's only test.
string(REGEX MATCHALL "set_tests_properties\\(\\[==\\[([^]]*)\\]==\\] PROPERTIES SKIP_REGULAR_EXPRESSION" skips "${text}")
list(LENGTH skips skip_count)
if(NOT skip_count EQUAL 3 OR NOT text MATCHES "Typed/0\\.\\*\\]==\\] PROPERTIES SKIP_REGULAR_EXPRESSION"
   OR text MATCHES "Plain\\.\\*\\]==\\] PROPERTIES SKIP_REGULAR_EXPRESSION")
  message(SEND_ERROR "skip expressions on the wrong entries:\n${skips}")
endif()

# Every test to an entry: the same tests, the same order.
set(PER_TEST 1)
set(CTEST_FILE "${work}/tests.cmake")
halvorn_suite_tests_impl()
expect_lines("${CTEST_FILE}" "Plain.First Plain.First;Plain.Second Plain.Second;Typed/0.Works Typed/0.Works;Values/Param.Case/0 Values/Param.Case/0;Values/Param.Case/1 Values/Param.Case/1;Fresh.One Fresh.One;Fresh.Two Fresh.Two")
expect_timeout("${CTEST_FILE}" "Values/Param.Case/1" 10)
