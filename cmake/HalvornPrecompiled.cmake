# Precompiled headers shared by the test programs.
#
# A test file spends about half its compile parsing GoogleTest's, the
# standard library's and Qt's headers (`g++ -ftime-report`: 42-63 % of a
# GUI test's compile is parsing, a thousand to two thousand headers). Each
# of three small programs below precompiles one set of those headers once,
# and every test program of the same kind compiles with that set
# (REUSE_FROM) instead of parsing it again for each of its files.
#
# GCC takes a precompiled header only where the compile's settings match the
# ones it was made with (`-fPIC` against `-fPIE`, the optimisation level, a
# macro the headers test), and otherwise parses the same headers from their
# text, so a program put into the wrong kind still compiles the same code,
# only slower; `-Winvalid-pch` names each such file in the build's output.
# So the kinds follow what a test program compiles with: Qt's targets bring
# `-fPIC` and Qt's macros, and the headers of a kind are only those every
# program of that kind can reach. QtTest's headers stay out: they test
# QT_NETWORK_LIB, which only some of the programs define.
#
# Only headers named by the <> form: the generated header then reads the
# same in every clone, and the compiler cache keeps hitting across clones.
# Not for the libraries: optimised, parsing is a smaller share of a file's
# compile, and one shared set of Qt Widgets' and Boost's property tree headers
# made their files slower, not faster (measured; bench/MEASURED.md).
#
# Off unless asked for (-DHALVORN_PCH=ON): measured on the sanitizer flavour,
# a test file compiled 0-8 % faster with these sets, less than the load's
# noise and not worth three 130-200 MB headers in every build folder
# (bench/MEASURED.md). The test files already compile at -O0 without them.
option(HALVORN_PCH "Compile the test programs with precompiled headers" OFF)

# ccache caches a compile that reads a precompiled header only when told
# that the header's macros and times may be taken as they are and that a
# header made moments before the compile is not one still being written.
set(HALVORN_PCH_CCACHE_SLOPPINESS pch_defines,time_macros,include_file_mtime,include_file_ctime)

set(HALVORN_PCH_STANDARD
  <algorithm> <atomic> <chrono> <cmath> <condition_variable> <cstdint>
  <cstring> <fstream> <functional> <map> <memory> <mutex> <set> <sstream>
  <string> <thread> <vector>)
set(HALVORN_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)
set(HALVORN_PCH_QTCORE
  <QCoreApplication> <QDateTime> <QDir> <QFile> <QObject> <QString>
  <QStringList> <QTemporaryDir> <QTimer> <QVariant>)
set(HALVORN_PCH_QTWIDGETS
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDoubleSpinBox>
  <QLabel> <QLineEdit> <QMainWindow> <QPushButton> <QSpinBox> <QTabWidget>
  <QToolButton> <QWidget>)

# The targets `target` links and what they bring with them (their
# INTERFACE_LINK_LIBRARIES), which are the ones whose include folders,
# macros and options its compiles get.
function(_halvorn_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(alias ${t} ALIASED_TARGET)
    if(alias)
      list(APPEND queue ${alias})
    endif()
    set(props INTERFACE_LINK_LIBRARIES)
    if(t STREQUAL target)
      list(APPEND props LINK_LIBRARIES)
    endif()
    foreach(p IN LISTS props)
      get_target_property(libs ${t} ${p})
      foreach(lib IN LISTS libs)
        # Generator expressions (link-only dependencies among them) are
        # left out: what they bring is not known here.
        if(lib AND NOT lib MATCHES "\\$<")
          list(APPEND queue ${lib})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

# One small program per kind, compiled as the test programs of that kind
# are: an executable (so `-fPIE` as theirs), with their options,
# linking what decides their macros and options.
function(_halvorn_pch_donor name headers libs)
  set(src "${CMAKE_BINARY_DIR}/halvorn_pch/${name}.cpp")
  if(NOT EXISTS "${src}")
    file(WRITE "${src}" "int main() { return 0; }\n")
  endif()
  add_executable(${name} EXCLUDE_FROM_ALL "${src}")
  target_compile_options(${name} PRIVATE ${HALVORN_TEST_CODE_OPTIONS})
  target_link_libraries(${name} PRIVATE ${libs})
  list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM headers APPEND ">")
  target_precompile_headers(${name} PRIVATE ${headers})
  _halvorn_pch_cache(${name})
endfunction()

# The kind of `t` by what it links: widgets, qtcore or plain.
function(_halvorn_pch_kind t out)
  set(${out} "" PARENT_SCOPE)
  get_target_property(own ${t} PRECOMPILE_HEADERS)
  get_target_property(reused ${t} PRECOMPILE_HEADERS_REUSE_FROM)
  if(own OR reused)
    return()
  endif()
  # CMake asks a reused set for every language of the program, and the sets
  # are C++ only: a program with C files of its own keeps its own headers.
  get_target_property(sources ${t} SOURCES)
  foreach(src IN LISTS sources)
    if(src MATCHES "\\.c$")
      return()
    endif()
  endforeach()
  # Qt's targets are imported by the folders that use them; the sets are made
  # here at the top, where they must be known too.
  find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets)
  _halvorn_link_closure(${t} closure)
  if("Qt5::Widgets" IN_LIST closure)
    set(${out} widgets PARENT_SCOPE)
  elseif("Qt5::Core" IN_LIST closure)
    set(${out} qtcore PARENT_SCOPE)
  else()
    set(${out} plain PARENT_SCOPE)
  endif()
endfunction()

function(_halvorn_pch_cache t)
  if(CCACHE_PROGRAM)
    set_target_properties(${t} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=${HALVORN_PCH_CCACHE_SLOPPINESS};${CCACHE_PROGRAM}")
  endif()
endfunction()

function(_halvorn_pch_reuse t donor)
  set_target_properties(${t} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${donor})
  target_compile_options(${t} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
  _halvorn_pch_cache(${t})
endfunction()

# Called for each test program once its own options are set.
function(halvorn_precompile_test_program t)
  if(NOT HALVORN_PCH)
    return()
  endif()
  _halvorn_pch_kind(${t} kind)
  if(NOT kind)
    return()
  endif()
  set(donor halvorn_pch_tests_${kind})
  if(NOT TARGET ${donor})
    set(headers ${HALVORN_PCH_STANDARD} ${HALVORN_PCH_GTEST})
    set(libs GTest::gtest GTest::gmock)
    if(kind STREQUAL "qtcore")
      list(APPEND headers ${HALVORN_PCH_QTCORE})
      list(APPEND libs Qt5::Core)
    elseif(kind STREQUAL "widgets")
      list(APPEND headers ${HALVORN_PCH_QTCORE} ${HALVORN_PCH_QTWIDGETS})
      list(APPEND libs Qt5::Widgets)
    endif()
    _halvorn_pch_donor(${donor} "${headers}" "${libs}")
  endif()
  _halvorn_pch_reuse(${t} ${donor})
endfunction()
