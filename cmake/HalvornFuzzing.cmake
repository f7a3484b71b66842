# Fuzz targets for the parsers of outside input.
#
#   halvorn_add_fuzz_target(name SOURCES src... LIBS lib... [INCLUDES dir...] DIR folder)
#
# `folder` (relative to the calling CMakeLists) holds the target's saved
# inputs: corpus/ (inputs worth keeping, minimised by scripts/run-fuzz.sh),
# reproducers/ (inputs that once made it fail) and known-failures.txt
# (reproducers that still fail, by file name, left out of the replay).
#
# HALVORN_FUZZ=ON (scripts/build.sh fuzz, clang): `name` is a libFuzzer
# program. Everything compiled is instrumented for coverage and built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and only the fuzz programs
# and what they link are built by default.
#
# Otherwise, with the tests: the same sources linked with the replay main
# (halvorn_fuzz_replay) as `name_replay`, and a CTest test
# FuzzReplay.<name> that runs the saved corpus and reproducers once.

option(HALVORN_FUZZ "Build the libFuzzer targets with clang instead of the tree" OFF)

if(HALVORN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "HALVORN_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-O2 -g1 -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  cmake_language(DEFER CALL _halvorn_build_only_fuzz_targets)
endif()

function(halvorn_add_fuzz_target name)
  cmake_parse_arguments(F "" "DIR" "SOURCES;LIBS;INCLUDES" ${ARGN})
  get_filename_component(dir ${F_DIR} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(HALVORN_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_include_directories(${name} PRIVATE ${F_INCLUDES} ${PROJECT_SOURCE_DIR}/EbrelSDK/include)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES HALVORN_FUZZ_DIR ${dir})
    set_property(GLOBAL APPEND PROPERTY HALVORN_FUZZ_TARGETS ${name})
  elseif(HALVORN_BUILD_TESTS)
    add_executable(${name}_replay ${F_SOURCES})
    target_link_libraries(${name}_replay PRIVATE ${F_LIBS} halvorn_fuzz_replay)
    target_include_directories(${name}_replay PRIVATE ${F_INCLUDES} ${PROJECT_SOURCE_DIR}/EbrelSDK/include)
    add_test(NAME FuzzReplay.${name}
             COMMAND ${name}_replay --skip-list ${dir}/known-failures.txt ${dir}/corpus ${dir}/reproducers)
    set_tests_properties(FuzzReplay.${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
  endif()
endfunction()

# Runs once the whole tree is configured: every target but the fuzz programs
# leaves the default build, and fuzz-targets.tsv in the build folder lists
# name, program and input folder of each for scripts/run-fuzz.sh.
function(_halvorn_build_only_fuzz_targets)
  get_property(fuzzTargets GLOBAL PROPERTY HALVORN_FUZZ_TARGETS)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(NOT target IN_LIST fuzzTargets AND NOT type STREQUAL "INTERFACE_LIBRARY")
        set_property(TARGET ${target} PROPERTY EXCLUDE_FROM_ALL TRUE)
      endif()
    endforeach()
  endwhile()
  set(lines "")
  foreach(target ${fuzzTargets})
    get_target_property(dir ${target} HALVORN_FUZZ_DIR)
    string(APPEND lines "${target}\t$<TARGET_FILE:${target}>\t${dir}\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.tsv CONTENT "${lines}")
endfunction()
