# The test programs' own files in the sanitizer flavours are compiled without
# optimisation (HALVORN_TEST_CODE_OPTIONS, HalvornBuild.cmake). Two thirds of
# the sanitizer build's compile time goes into test files, and at -O1 most of
# it is spent optimising the code GoogleTest's macros expand to; at -O0 a test
# file compiles in about half the time. The libraries the tests exercise keep
# the flavour's optimisation and every check, and the sanitizers check the
# test code at -O0 as closely as optimised.
#
# This applies to the two sanitizer flavours, the ones CI builds, and so do
# the unity builds of every target (HalvornUnity.cmake, halvorn_unity_build()
# at the end of the top-level list). The test programs' precompiled headers
# (HalvornPrecompiled.cmake) apply to every flavour that builds them.
include(${CMAKE_CURRENT_LIST_DIR}/HalvornUnity.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/HalvornPrecompiled.cmake)
#
# halvorn_tune_test_programs() runs once at the end of the top-level list, so
# a test program added anywhere in the tree is found without asking: an
# executable that links GoogleTest is one.

function(_halvorn_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _halvorn_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

# A test library that saves files under the test-artefacts folder names it
# relative to its own folder (HALVORN_TEST_ARTEFACTS); a program that runs in
# a folder at another depth would save them elsewhere.
function(_halvorn_check_artefacts_depth program lib)
  get_target_property(lib_artefacts ${lib} HALVORN_TEST_ARTEFACTS)
  if(lib_artefacts)
    get_target_property(dir ${program} BINARY_DIR)
    file(RELATIVE_PATH program_artefacts ${dir} ${CMAKE_BINARY_DIR}/test-artefacts)
    if(NOT program_artefacts STREQUAL lib_artefacts)
      message(FATAL_ERROR "${program} runs in ${dir}, where ${lib}'s artefacts path ${lib_artefacts} does not lead to the test-artefacts folder")
    endif()
  endif()
  # And the test libraries this one links.
  get_target_property(lib_libs ${lib} LINK_LIBRARIES)
  foreach(next IN LISTS lib_libs)
    if(TARGET ${next})
      get_target_property(next_test_code ${next} HALVORN_TEST_CODE)
      if(next_test_code)
        _halvorn_check_artefacts_depth(${program} ${next})
      endif()
    endif()
  endforeach()
endfunction()

function(halvorn_tune_test_programs)
  if(NOT HALVORN_BUILD_TESTS)
    return()
  endif()
  _halvorn_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(test_code ${t} HALVORN_TEST_CODE)
    # The options are empty outside the sanitizer flavours.
    if(test_code)
      # Test code in a library of its own (halvorn_add_test_library) is compiled as the programs' files are.
      target_compile_options(${t} PRIVATE ${HALVORN_TEST_CODE_OPTIONS})
    endif()
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(NOT libs)
      continue()
    endif()
    set(links_gtest FALSE)
    foreach(lib IN LISTS libs)
      if(lib MATCHES "^GTest::")
        set(links_gtest TRUE)
      elseif(TARGET ${lib})
        get_target_property(lib_test_code ${lib} HALVORN_TEST_CODE)
        if(lib_test_code)
          set(links_gtest TRUE)
        endif()
        _halvorn_check_artefacts_depth(${t} ${lib})
      endif()
    endforeach()
    if(links_gtest)
      # After the flavour's options on the command line, so these are in force.
      target_compile_options(${t} PRIVATE ${HALVORN_TEST_CODE_OPTIONS})
    endif()
    if(links_gtest)
      halvorn_precompile_test_program(${t})
    endif()
  endforeach()
endfunction()
