# Test helpers: GoogleTest under CTest, with socket tests in a private
# network namespace that holds nothing but loopback.

find_package(GTest REQUIRED)
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/HalvornSuiteTests.cmake)

set(HALVORN_NETNS_RUNNER ${PROJECT_SOURCE_DIR}/tests/support/in-netns.sh)
set(HALVORN_SECRETS_RUNNER ${PROJECT_SOURCE_DIR}/tests/support/in-secret-service.sh)

# halvorn_add_gtest(NAME name SOURCES ... LIBS ... [NETNS] [SECRETS] [THREADS])
# NETNS: the test opens sockets; it runs in a private network namespace. Without
# it, the guard linked into every test program stops the first socket call.
# SECRETS: the test reaches a secret service: its own, in a private D-Bus session.
# THREADS: the test also runs in the ThreadSanitizer flavour (label "threads").
function(halvorn_add_gtest)
  cmake_parse_arguments(T "NETNS;SECRETS;THREADS" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} halvorn_testsupport halvorn_netns_guard halvorn_uninstrumented_reports GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(runners "")
  if(T_NETNS)
    list(APPEND runners ${HALVORN_NETNS_RUNNER})
  endif()
  if(T_SECRETS)
    list(APPEND runners ${HALVORN_SECRETS_RUNNER})
  endif()
  if(runners)
    set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${runners}")
  endif()
  set(T_LABELS "")
  if(T_THREADS)
    set(T_LABELS threads)
    set_property(GLOBAL APPEND PROPERTY HALVORN_THREAD_TEST_TARGETS ${T_NAME})
  endif()
  # A session bus that fails at once: no test reaches the user's own (and its
  # keyring); SECRETS tests get a bus of their own from their runner.
  # A listing that times out leaves its program's tests unrun, so the limit is
  # generous for a loaded machine.
  halvorn_discover_suites(${T_NAME} DISCOVERY_TIMEOUT 300 TIMEOUT ${T_TIMEOUT}
                          PROPERTIES ENVIRONMENT "DBUS_SESSION_BUS_ADDRESS=unix:path=${CMAKE_BINARY_DIR}/no-session-bus"
                                     LABELS "${T_LABELS}")
endfunction()

# halvorn_add_test_library(NAME name SOURCES ... LIBS ...)
# Test code several test programs share (fixtures, steps), compiled once into a
# static library the programs link instead of once into each program. The
# libraries are linked PUBLIC: a program that links the library gets them. In
# the sanitizer flavours it is compiled like the test programs' own files
# (halvorn_tune_test_programs).
function(halvorn_add_test_library)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${T_NAME} STATIC ${T_SOURCES})
  target_link_libraries(${T_NAME} PUBLIC ${T_LIBS})
  set_target_properties(${T_NAME} PROPERTIES HALVORN_TEST_CODE ON)
endfunction()

# halvorn_test_paths(<target> [PUBLIC] NAME path [NAME path ...])
# Defines each NAME as a string literal of its path (a program, a library, a
# reader script, a folder of reference files), relative to the folder the
# target's tests run in: its own build folder, where halvorn_add_gtest and
# halvorn_add_app_test run them. An absolute path would put the clone's place
# on every compile line of the program, and a clone at another path would miss
# the compiler cache for all of them. No test changes its working folder, so
# the relative path holds for the whole run; run by hand, a program is run
# from its build folder. PUBLIC, on a test library: each program that links it
# gets the path relative to its own folder.
function(halvorn_test_paths target)
  set(scope PRIVATE)
  set(args ${ARGN})
  if(args)
    list(GET args 0 first)
    if(first STREQUAL "PUBLIC")
      set(scope PUBLIC)
      list(REMOVE_AT args 0)
    endif()
  endif()
  list(LENGTH args count)
  math(EXPR odd "${count} % 2")
  if(odd)
    message(FATAL_ERROR "halvorn_test_paths(${target}): NAME path pairs expected, got: ${args}")
  endif()
  set(definitions "")
  while(args)
    list(POP_FRONT args name path)
    if(CMAKE_VERSION VERSION_LESS 3.24)
      # No relative-path expression before CMake 3.24: correct, but tied to the clone's place.
      list(APPEND definitions "${name}=\"${path}\"")
    else()
      # "./" first: a bare name in the same folder would be looked up on the
      # search path by exec and dlopen.
      list(APPEND definitions "${name}=\"./$<PATH:RELATIVE_PATH,${path},$<TARGET_PROPERTY:BINARY_DIR>>\"")
    endif()
  endwhile()
  target_compile_definitions(${target} ${scope} ${definitions})
endfunction()
