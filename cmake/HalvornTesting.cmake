# Test helpers: GoogleTest under CTest, with socket tests in a private
# network namespace that holds nothing but loopback.

find_package(GTest REQUIRED)
include(GoogleTest)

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
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300
                       PROPERTIES TIMEOUT ${T_TIMEOUT}
                                  ENVIRONMENT "DBUS_SESSION_BUS_ADDRESS=unix:path=${CMAKE_BINARY_DIR}/no-session-bus"
                                  LABELS "${T_LABELS}")
endfunction()
