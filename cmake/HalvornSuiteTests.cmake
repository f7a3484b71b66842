# halvorn_discover_suites(<target> TIMEOUT seconds [WORKING_DIRECTORY dir]
#                         [DISCOVERY_TIMEOUT seconds] [TEST_PREFIX p] [TEST_SUFFIX s]
#                         [EXTRA_ARGS ...] [PROPERTIES ...])
# Registers a GoogleTest program's tests with ctest, found when ctest starts
# (as gtest_discover_tests' PRE_TEST mode does), one ctest entry per suite:
# "Suite.*", its tests run one after the other in one process, with TIMEOUT
# seconds for each of them. A sanitised test program linking the GUI and
# OpenCV takes most of a second to start (its several hundred shared
# libraries' relocations), far more than most tests take to run, and a GUI
# program starts an X server besides.
#
# A suite whose tests need a fresh process each (state a test leaves in the
# program that the next must not see) is named in HALVORN_SUITES_PER_TEST
# and gets an entry per test, "Suite.Test". HALVORN_TEST_PER_TEST=1 in
# ctest's environment gives every test its own entry, to find such a suite.

set(HALVORN_SUITES_PER_TEST
  # unixODBC keeps the data sources it read for the life of the process; each
  # test writes its own, for a server on a port of its own.
  MariaDb/TargetDatabaseTest
  # The settings page opens on the tab last shown in this run of the program.
  SettingsPage
  # Each has a test that fails after others of its suite in the same process.
  ChartPanel
  Sonar3DView
  # Each case moves a device of the back end's one controller to a typed
  # path; a case after others can find the controller still holding the
  # previous case's ports.
  Families/TypedPortPath
  # The trackers run OpenCV's parallel loops, whose thread pool (TBB, not
  # built for ThreadSanitizer) outlives a test: ThreadSanitizer sees no order
  # between the pool's last read of a stack slot and the next test's use of
  # that stack, and reports it as a race.
  TrackerFramework
  ClickAndTrack
  Korrant
  PipeLay
  AutoTracking
)
set(_HALVORN_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/HalvornSuiteTestsAdd.cmake)

function(halvorn_discover_suites target)
  cmake_parse_arguments(S "" "TIMEOUT;WORKING_DIRECTORY;DISCOVERY_TIMEOUT;TEST_PREFIX;TEST_SUFFIX"
                        "EXTRA_ARGS;PROPERTIES" ${ARGN})
  if(NOT S_TIMEOUT)
    message(FATAL_ERROR "halvorn_discover_suites(${target}): TIMEOUT is required")
  endif()
  if(NOT S_WORKING_DIRECTORY)
    set(S_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(NOT S_DISCOVERY_TIMEOUT)
    set(S_DISCOVERY_TIMEOUT 60)
  endif()
  get_property(executor TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  # One program may be registered twice (with other arguments): one file each.
  get_property(counter TARGET ${target} PROPERTY HALVORN_SUITE_DISCOVERY_COUNTER)
  if(NOT counter)
    set(counter 0)
  endif()
  math(EXPR counter "${counter} + 1")
  set_property(TARGET ${target} PROPERTY HALVORN_SUITE_DISCOVERY_COUNTER ${counter})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}-suites-${counter}")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"if(EXISTS [==[$<TARGET_FILE:${target}>]==])
  if(\"\$ENV{HALVORN_TEST_PER_TEST}\" STREQUAL \"1\")
    set(PER_TEST 1)
    set(tests_file [==[${base}_tests_per_test.cmake]==])
  else()
    set(PER_TEST \"\")
    set(tests_file [==[${base}_tests.cmake]==])
  endif()
  if(NOT EXISTS \"\${tests_file}\" OR
     NOT \"\${tests_file}\" IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR
     NOT \"\${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include([==[${_HALVORN_SUITE_TESTS_SCRIPT}]==])
    set(TEST_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])
    set(TEST_EXECUTOR [==[${executor}]==])
    set(TEST_WORKING_DIR [==[${S_WORKING_DIRECTORY}]==])
    set(TEST_EXTRA_ARGS [==[${S_EXTRA_ARGS}]==])
    set(TEST_PROPERTIES [==[${S_PROPERTIES}]==])
    set(TEST_PREFIX [==[${S_TEST_PREFIX}]==])
    set(TEST_SUFFIX [==[${S_TEST_SUFFIX}]==])
    set(TEST_TIMEOUT ${S_TIMEOUT})
    set(TEST_DISCOVERY_TIMEOUT ${S_DISCOVERY_TIMEOUT})
    set(SUITES_PER_TEST [==[${HALVORN_SUITES_PER_TEST}]==])
    set(CTEST_FILE \"\${tests_file}\")
    halvorn_suite_tests_impl()
  endif()
  include(\"\${tests_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
