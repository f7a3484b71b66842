# Run by ctest before the tests start (see HalvornSuiteTests.cmake): lists a
# test program's tests and writes one ctest entry per GoogleTest suite, or one
# per test for the suites named in SUITES_PER_TEST and when PER_TEST is set.
#
# Every entry runs its tests with --gtest_filter, so the same GoogleTest cases
# run as when each had a process of its own; only the process starts are fewer.

function(_halvorn_quote out)
  set(words "")
  foreach(arg IN LISTS ARGN)
    if(arg MATCHES "[^-./:a-zA-Z0-9_*]")
      string(APPEND words " [==[${arg}]==]")
    else()
      string(APPEND words " ${arg}")
    endif()
  endforeach()
  set(${out} "${words}" PARENT_SCOPE)
endfunction()

function(_halvorn_add_entry name filter count)
  _halvorn_quote(command ${TEST_EXECUTOR} "${TEST_EXECUTABLE}" "--gtest_filter=${filter}" ${TEST_EXTRA_ARGS})
  # Each test keeps the time it was given on its own.
  math(EXPR timeout "${TEST_TIMEOUT} * ${count}")
  # Element by element: an empty value (no labels) stays a value.
  set(properties "")
  foreach(word IN LISTS TEST_PROPERTIES)
    string(APPEND properties " [==[${word}]==]")
  endforeach()
  string(APPEND script "add_test([==[${name}]==]${command})\n")
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] TIMEOUT ${timeout}${properties})\n")
  if(count EQUAL 1)
    # A skipped test shows as skipped; in an entry of several the others' results count.
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
  endif()
  set(script "${script}" PARENT_SCOPE)
endfunction()

function(_halvorn_flush_suite)
  if(suite STREQUAL "")
    return()
  endif()
  list(LENGTH suite_tests count)
  if(count EQUAL 0)
    return()
  endif()
  # list(FIND), not IN_LIST: ctest reads this with no policies set.
  list(FIND SUITES_PER_TEST "${suite}" listed)
  if(PER_TEST OR NOT listed EQUAL -1)
    foreach(test IN LISTS suite_tests)
      _halvorn_add_entry("${TEST_PREFIX}${suite}.${test}${TEST_SUFFIX}" "${suite}.${test}" 1)
    endforeach()
  else()
    _halvorn_add_entry("${TEST_PREFIX}${suite}.*${TEST_SUFFIX}" "${suite}.*" ${count})
  endif()
  set(script "${script}" PARENT_SCOPE)
endfunction()

function(halvorn_suite_tests_impl)
  if(NOT EXISTS "${TEST_EXECUTABLE}")
    message(FATAL_ERROR "Test program not found: ${TEST_EXECUTABLE}")
  endif()
  execute_process(
    COMMAND ${TEST_EXECUTOR} "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIR}"
    TIMEOUT ${TEST_DISCOVERY_TIMEOUT}
    OUTPUT_VARIABLE output
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${output}")
  endif()
  # A parameter's printed value may hold list separators and brackets; only
  # the names before the comments are used.
  string(REPLACE ";" "," output "${output}")
  string(REPLACE "[" "(" output "${output}")
  string(REPLACE "]" ")" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(script "")
  set(suite "")
  set(suite_tests "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
      _halvorn_flush_suite()
      set(suite "${CMAKE_MATCH_1}")
      set(suite_tests "")
    elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
      list(APPEND suite_tests "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  _halvorn_flush_suite()
  file(WRITE "${CTEST_FILE}" "${script}")
endfunction()
