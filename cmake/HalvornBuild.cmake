# Compiler, warnings, ccache and sanitizers for every target of the tree.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# The flavours CI builds fail on any warning (scripts/build.sh), so that a new
# one is mended where it comes from instead of hiding the next real one.
option(HALVORN_WERROR "Fail a compile on any compiler warning" OFF)
if(HALVORN_WERROR)
  add_compile_options(-Werror)
endif()

# __FILE__ names a file by its path from the top of the tree. The compiler
# cache keys a compile on paths made relative to the clone, but hands the
# compiler the absolute ones, so without the map an object cached in one clone
# would carry that clone's paths into every other.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

option(HALVORN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(HALVORN_SANITIZE)
  # -Og and line tables only: sanitizer reports keep file and line, and the
  # tree compiles in well under half the time of -O2 -g (a library file in
  # about three quarters of its time at -O1, with the same checks). GCC's
  # `undefined` leaves out float-to-integer casts that overflow: asked for by
  # name.
  add_compile_options(-Og -g1 -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

option(HALVORN_TSAN "Build with ThreadSanitizer (the library tests' thread checks)" OFF)
if(HALVORN_TSAN)
  if(HALVORN_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer do not mix: choose one flavour")
  endif()
  # -Wno-tsan: the standard library's fences are not checked, and say so in every file.
  add_compile_options(-O1 -g1 -fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
  add_link_options(-fsanitize=thread)
endif()

# The test programs' own files (HalvornTestPrograms.cmake) in the sanitizer
# flavours: unoptimised, and in the AddressSanitizer flavour without the
# undefined-behaviour checks. Those checks cost a test file a quarter of its
# compile; they are there for the libraries under test, which keep them, and
# the test code keeps AddressSanitizer's checks of every access.
set(HALVORN_TEST_CODE_OPTIONS "")
if(HALVORN_SANITIZE)
  set(HALVORN_TEST_CODE_OPTIONS -O0 -fno-sanitize=undefined,float-cast-overflow)
elseif(HALVORN_TSAN)
  set(HALVORN_TEST_CODE_OPTIONS -O0)
endif()

# lld links the tree's hundreds of test programs in under half the CPU time
# of the default linker. One thread each: the build already runs as many
# links and compiles side by side as it has processors, and lld's threads
# would cost half as much CPU again for the same (byte-identical) program.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld HALVORN_HAVE_LLD)
if(HALVORN_HAVE_LLD)
  add_link_options(-fuse-ld=lld LINKER:--threads=1)
else()
  message(WARNING "lld not found (package lld): linking with the default linker, several times slower")
endif()
# The sanitizer flavours' programs are only ever run by the test stage: linked
# as fixed-address executables they drop most of their dynamic relocations,
# which take a third of each program's size and much of its link time. The
# objects stay position-independent, as Qt's reduced relocations need, and
# the release flavour stays a position-independent executable.
if(HALVORN_SANITIZE OR HALVORN_TSAN)
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# Libraries we ship keep their symbols private unless exported on purpose.
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

set(Boost_NO_WARN_NEW_VERSIONS ON)
find_package(Boost 1.74 REQUIRED COMPONENTS log log_setup thread system filesystem)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

set(HALVORN_VERSION_STRING ${PROJECT_VERSION})

include(${CMAKE_CURRENT_LIST_DIR}/HalvornFuzzing.cmake)

# Qt Test puts the build folder's absolute path into every compile line that
# links it (QT_TESTCASE_BUILDDIR, read only by QTEST_MAIN and QFINDTESTDATA,
# which the tree does not use), so a clone at another path would miss the
# compiler cache for all of them. Found once here, before any folder does, the
# one Qt5::Test target every folder then sees goes without it.
find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
get_target_property(halvorn_qt_test_definitions Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER halvorn_qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
set_target_properties(Qt5::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${halvorn_qt_test_definitions}")
unset(halvorn_qt_test_definitions)
