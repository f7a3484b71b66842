# The test programs' own files in the sanitizer flavours are compiled without
# optimisation. Two thirds of the sanitizer build's compile time goes into
# test files, and at -O1 most of it is spent optimising the code GoogleTest's
# macros expand to; at -O0 a test file compiles in about half the time. The
# libraries the tests exercise keep the flavour's -O1, and the sanitizers
# check the test code at -O0 as closely as at -O1.
#
# The files of one test program are also compiled together, up to eight to
# a compiler run (a unity build): each of them would otherwise parse
# GoogleTest's and Qt's headers on its own, and about half the test programs
# have two to seventeen files. A file that does not compile beside its
# neighbours (two helpers of one name in anonymous namespaces, a `using
# namespace` that makes a name ambiguous, a macro left defined) is named in
# HALVORN_UNITY_OPT_OUT, path from the top of the tree, and is compiled
# alone; so is one whose helper would quietly overload a neighbour's.
# HALVORN_UNITY_OPT_OUT_TARGETS names whole programs kept apart, and
# -DHALVORN_UNITY_TESTS=OFF compiles every test file alone, to find the
# file a merged compile error comes from.
# Off unless asked for: CMake's merged sources include each file by its
# absolute path, so a clone at another path misses the compiler cache for
# every test file, and a warm run then costs far more than the fifth of a
# cold build's test compiles the merging saves.
option(HALVORN_UNITY_TESTS "Compile a test program's files a few to a compiler run" OFF)
set(HALVORN_UNITY_BATCH 8)
set(HALVORN_UNITY_OPT_OUT
  EbrelSDK/src/Echowright/tests/GpsSentencesTest.cpp
  EbrelSDK/src/device_interface/LumoraComms/serial/tests/SerialLineHolderCloseTest.cpp
  EbrelSDK/src/device_interface/LumoraComms/strategies/tests/RollCompensationTest.cpp
  EbrelSDK/src/device_interface/LumoraComms/tests/HandlerWaitsForHostTest.cpp
  EbrelSDK/src/device_interface/LumoraComms/tests/HostCallBackStressTest.cpp
  EbrelSDK/src/device_interface/LumoraComms/tests/PingConfigTest.cpp
  EbrelSDK/src/device_interface/LumoraComms/tests/SectorPingTest.cpp
  EbrelSDK/src/device_interface/LumoraComms/tests/SonarGainTest.cpp
  halvorn/application/cmdline/tests/DeveloperGateTest.cpp
  halvorn/application/geodesy/tests/UtmGridTest.cpp
  halvorn/application/project/tests/AppProjectsTest.cpp
  halvorn/application/project/tests/ProjectMarkersTest.cpp
  halvorn/application/project/tests/ProjectSettingsTest.cpp
  halvorn/application/project/tests/ProjectTrackingSettingsTest.cpp
  halvorn/console/devices/diver/tests/DiverDeviceTest.cpp
  halvorn/console/devices/generic/tests/GenericDecodedTableTest.cpp
  halvorn/console/devices/generic/tests/GenericSensorFormatsTest.cpp
  halvorn/console/devices/lumora/tests/AuxPortLoopbackTest.cpp
  halvorn/console/devices/lumora/tests/AuxPortsDeviceTest.cpp
  halvorn/console/devices/lumora/tests/DeviceLoopbackTest.cpp
  halvorn/devices/altimeter/tests/AltimeterMk2PathTest.cpp
  halvorn/devices/altimeter/tests/AltimeterPanelTest.cpp
  halvorn/devices/annotate/views/tests/AnnotateThroughBackEndTest.cpp
  halvorn/devices/base/tests/DeviceBaseTest.cpp
  halvorn/devices/chart/tests/ChartDeviceFilesTest.cpp
  halvorn/devices/chart/tests/MarkerFilesTest.cpp
  halvorn/devices/chart/views/tests/MarkerWindowsTest.cpp
  halvorn/devices/lumora/imagepath/tests/SuperSamplingTest.cpp
  halvorn/devices/lumora/model/tests/ImageFilteringTest.cpp
  halvorn/devices/lumora/model/tests/ModelPositionDisplayTest.cpp
  halvorn/devices/lumora/model/tests/ModelSettingsTest.cpp
  halvorn/devices/lumora/model/tests/ModelTrackingPanelTest.cpp
  halvorn/devices/lumora/node/tests/ModelOperationsTest.cpp
  halvorn/devices/lumora/node/tests/NodeMessagesTest.cpp
  halvorn/devices/lumora/panel/tests/DeviceLumoraPropsAddressTest.cpp
  halvorn/devices/lumora/panel/tests/DeviceLumoraPropsHandlersTest.cpp
  halvorn/devices/lumora/panel/tests/DeviceLumoraPropsKorrantTest.cpp
  halvorn/devices/lumora/panel/tests/DeviceLumoraPropsMarkerTest.cpp
  halvorn/devices/lumora/panel/tests/DeviceLumoraPropsStatusTest.cpp
  halvorn/devices/lumora/panel/tests/DeviceLumoraPropsTabsTest.cpp
  halvorn/devices/lumora/panel/tests/DeviceLumoraPropsTrackingTest.cpp
  halvorn/devices/lumora/panel/tests/DeviceLumoraPropsTrencherTest.cpp
  halvorn/devices/lumora/render/tests/TerrainMeshTest.cpp
  halvorn/devices/lumora/views/tests/LiveZoomPingTest.cpp
  halvorn/devices/mechanical/panel/tests/PositionPageTest.cpp
  halvorn/logger/tests/RecordConfigurationTest.cpp
  halvorn/opengl/sonar/tests/SonarGLWidgetTest.cpp
  halvorn/tracking/tests/TrainedViewTrackerTest.cpp
  halvorn/views/tests/AnchorLayoutTest.cpp
  magrelay/tests/RelayedLifetimeTest.cpp
  tools/sonarsim/tests/DeviceMessagesTest.cpp
  tools/sonarsim/tests/PingSimulatorTest.cpp
  tools/sonarsim/tests/SimulatorAnswerTest.cpp
  tools/sonarsim/tests/UploadAckTest.cpp
)
set(HALVORN_UNITY_OPT_OUT_TARGETS
)

# Both apply to the two sanitizer flavours, the ones CI builds. The test
# programs' precompiled headers (HalvornPrecompiled.cmake) apply to every
# flavour that builds them.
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

function(_halvorn_unity_test_program t)
  set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${HALVORN_UNITY_BATCH})
  get_target_property(sources ${t} SOURCES)
  get_target_property(dir ${t} SOURCE_DIR)
  foreach(src IN LISTS sources)
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
    if(rel IN_LIST HALVORN_UNITY_OPT_OUT)
      set_source_files_properties(${path} TARGET_DIRECTORY ${t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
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
  set(sanitizer_flavour FALSE)
  if(HALVORN_SANITIZE OR HALVORN_TSAN)
    set(sanitizer_flavour TRUE)
  endif()
  _halvorn_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(test_code ${t} HALVORN_TEST_CODE)
    if(test_code AND sanitizer_flavour)
      # Test code in a library of its own (halvorn_add_test_library) is compiled as the programs' files are.
      target_compile_options(${t} PRIVATE -O0)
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
    if(links_gtest AND sanitizer_flavour)
      # After the flavour's -O1 on the command line, so it is the one in force.
      target_compile_options(${t} PRIVATE -O0)
      if(HALVORN_UNITY_TESTS AND NOT t IN_LIST HALVORN_UNITY_OPT_OUT_TARGETS)
        _halvorn_unity_test_program(${t})
      endif()
    endif()
    if(links_gtest)
      halvorn_precompile_test_program(${t})
    endif()
  endforeach()
endfunction()
