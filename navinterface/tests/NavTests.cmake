# Tests of the navigation half and of the shared library's outer face.
# navrawsim_core (tools/navrawsim) is defined after this folder; CMake
# resolves the name when it generates.
halvorn_add_gtest(NAME zephalnav_end_to_end_tests SOURCES EndToEndTest.cpp LIBS navrawsim_core ${CMAKE_DL_LIBS})
target_compile_definitions(zephalnav_end_to_end_tests PRIVATE ZEPHALNAV_LIBRARY_PATH="$<TARGET_FILE:ZephalNavInterface>")
add_dependencies(zephalnav_end_to_end_tests ZephalNavInterface)
