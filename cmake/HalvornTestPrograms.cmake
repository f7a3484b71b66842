# The test programs' own files in the sanitizer flavours are compiled without
# optimisation. Two thirds of the sanitizer build's compile time goes into
# test files, and at -O1 most of it is spent optimising the code GoogleTest's
# macros expand to; at -O0 a test file compiles in about half the time. The
# libraries the tests exercise keep the flavour's -O1, and the sanitizers
# check the test code at -O0 as closely as at -O1.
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

function(halvorn_tune_test_programs)
  if(NOT HALVORN_SANITIZE AND NOT HALVORN_TSAN)
    return()
  endif()
  _halvorn_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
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
      endif()
    endforeach()
    if(links_gtest)
      # After the flavour's -O1 on the command line, so it is the one in force.
      target_compile_options(${t} PRIVATE -O0)
    endif()
  endforeach()
endfunction()
