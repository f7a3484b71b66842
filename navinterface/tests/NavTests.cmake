# Tests of the navigation half and of the shared library's outer face.
# navrawsim_core (tools/navrawsim) is defined after this folder; CMake
# resolves the name when it generates.
halvorn_add_gtest(NAME zephalnav_end_to_end_tests SOURCES EndToEndTest.cpp LIBS navrawsim_core ${CMAKE_DL_LIBS})
halvorn_test_paths(zephalnav_end_to_end_tests ZEPHALNAV_LIBRARY_PATH "$<TARGET_FILE:ZephalNavInterface>")
add_dependencies(zephalnav_end_to_end_tests ZephalNavInterface)

# The outer face: exactly the 26 names, and a C host that calls each.
add_test(NAME ZephalNavInterface.ExportsExactlyTheFunctionList
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check-exports.sh $<TARGET_FILE:ZephalNavInterface>
                 ${CMAKE_CURRENT_SOURCE_DIR}/expected-exports.txt)
add_executable(zephalnav_c_host c_host/ExportsHost.c)
target_link_libraries(zephalnav_c_host PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(zephalnav_c_host ZephalNavInterface)
add_test(NAME ZephalNavInterface.CHostCallsEveryExport COMMAND zephalnav_c_host $<TARGET_FILE:ZephalNavInterface>)
set_tests_properties(ZephalNavInterface.ExportsExactlyTheFunctionList ZephalNavInterface.CHostCallsEveryExport
                     PROPERTIES TIMEOUT 60)

# The navigation half in-process: the state behind the exports, geodesy
# against PROJ's cs2cs, the USBL processor on the simulator's recordings, the
# least-squares solvers and the attitude processor.
halvorn_add_gtest(NAME zephalnav_nav_tests
  SOURCES NavCoreTest.cpp GeodesyTest.cpp UsblSolverTest.cpp
  LIBS zephalnav_nav navrawsim_core)

# The signal-processing layer against SciPy (python3-scipy).
add_executable(zephalnav_dsp_dump DspDump.cpp)
target_link_libraries(zephalnav_dsp_dump PRIVATE zephalnav_nav)
# Debian's interpreter, where python3-scipy installs, not one a shell may put first.
find_program(ZEPHALNAV_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME ZephalNavDsp.MatchesScipy
         COMMAND ${ZEPHALNAV_DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/dsp_vs_scipy.py $<TARGET_FILE:zephalnav_dsp_dump>)
set_tests_properties(ZephalNavDsp.MatchesScipy PROPERTIES TIMEOUT 120)

# Hosts of the loaded library: the results of SendMessageToNode, and the
# bytes of a delivery while the host's callback calls the exports.
halvorn_add_gtest(NAME zephalnav_host_tests SOURCES host/SendResultsTest.cpp host/NestedDeliveryTest.cpp
                  LIBS navrawsim_core ${CMAKE_DL_LIBS})
halvorn_test_paths(zephalnav_host_tests ZEPHALNAV_LIBRARY_PATH "$<TARGET_FILE:ZephalNavInterface>")
add_dependencies(zephalnav_host_tests ZephalNavInterface)

# Hosts that load the library, end its use, unload it and return from main,
# one without logging and one whose own Boost.Log sink takes the library's
# records: each process must end cleanly, with nothing of the library left
# to run.
add_executable(zephalnav_unload_host c_host/UnloadHost.c)
target_link_libraries(zephalnav_unload_host PRIVATE ${CMAKE_DL_LIBS})
add_executable(zephalnav_unload_logging_host host/UnloadLoggingHost.cpp)
target_link_libraries(zephalnav_unload_logging_host PRIVATE Boost::log Boost::log_setup ${CMAKE_DL_LIBS})
target_compile_definitions(zephalnav_unload_logging_host PRIVATE BOOST_LOG_DYN_LINK)
add_dependencies(zephalnav_unload_host ZephalNavInterface)
add_dependencies(zephalnav_unload_logging_host ZephalNavInterface)
add_test(NAME ZephalNavInterface.HostExitsCleanlyAfterUnloading
         COMMAND zephalnav_unload_host $<TARGET_FILE:ZephalNavInterface>)
add_test(NAME ZephalNavInterface.LoggingHostExitsCleanlyAfterUnloading
         COMMAND zephalnav_unload_logging_host $<TARGET_FILE:ZephalNavInterface>)
set_tests_properties(ZephalNavInterface.HostExitsCleanlyAfterUnloading
                     ZephalNavInterface.LoggingHostExitsCleanlyAfterUnloading PROPERTIES TIMEOUT 60)
