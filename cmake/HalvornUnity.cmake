# Unity builds of the two sanitizer flavours: a target's files compiled a few
# to a compiler run.
#
# Each file of a library or a program parses its headers on its own (Qt's,
# Boost's, GoogleTest's: five hundred to two thousand a file), and most
# targets have several files. Compiled eight to a run, those headers are
# parsed once for the eight. Only the sanitizer flavours, which CI builds cold
# on small machines; the release flavour, which the benches measure, compiles
# each file alone.
#
# The merged files are our own, not CMake's UNITY_BUILD: CMake's include each
# file by its absolute path, so a clone at another path (every CI run) would
# miss the compiler cache for every merged compile. Ours name each file by its
# path from the top of the tree, found through an include folder given on the
# merged file's compile line only and searched after every other one; the
# compiler cache rewrites that folder relative to the build folder
# (CCACHE_BASEDIR, scripts/build.sh), so the compile is the same in every clone.
# A merged file is rewritten only when its list changes.
#
# A file stays alone when it is generated, is C, is compiled into more than
# one target (it is marked in its folder as not compiled on its own), has
# compile settings of its own (options, definitions, include folders), or is
# named in HALVORN_UNITY_OPT_OUT: one that does not compile beside its
# neighbours (two helpers of one name in anonymous namespaces, a `using
# namespace` that makes a name ambiguous, a macro left defined), or whose
# helper would quietly overload a neighbour's. HALVORN_UNITY_OPT_OUT_TARGETS
# names whole targets kept apart, and -DHALVORN_UNITY=OFF compiles every file
# alone, to find the file a merged compile error comes from.

option(HALVORN_UNITY "Compile a target's files a few to a compiler run (sanitizer flavours)" ON)
set(HALVORN_UNITY_BATCH 8)
# Paths from the top of the tree.
set(HALVORN_UNITY_OPT_OUT
  EbrelSDK/src/Echowright/tests/GpsSentencesTest.cpp
  EbrelSDK/src/Echowright/tests/KestrelLinesTest.cpp
  EbrelSDK/src/device_interface/LumoraComms/serial/tests/SerialLineHolderCloseTest.cpp
  EbrelSDK/src/device_interface/LumoraComms/strategies/tests/RollCompensationTest.cpp
  EbrelSDK/src/device_interface/LumoraComms/tests/HandlerWaitsForHostTest.cpp
  EbrelSDK/src/device_interface/LumoraComms/tests/HostCallBackStressTest.cpp
  EbrelSDK/src/device_interface/LumoraComms/tests/PingConfigTest.cpp
  EbrelSDK/src/device_interface/LumoraComms/tests/SectorPingTest.cpp
  EbrelSDK/src/device_interface/LumoraComms/tests/SonarGainTest.cpp
  # The kernel's termios2 header (asm/termbits.h) cannot share a compile with the C library's termios.h.
  EbrelSDK/src/transport/serial/LineControl.cpp
  halvorn/application/cmdline/tests/DeveloperGateTest.cpp
  halvorn/application/geodesy/tests/UtmGridTest.cpp
  halvorn/application/project/tests/AppProjectsTest.cpp
  halvorn/application/project/tests/ProjectMarkersTest.cpp
  halvorn/application/project/tests/ProjectRecordTest.cpp
  halvorn/application/project/tests/ProjectRecordsFileTest.cpp
  halvorn/application/project/tests/ProjectSettingsTest.cpp
  halvorn/application/project/tests/ProjectTrackingSettingsTest.cpp
  halvorn/console/devices/diver/tests/DiverDeviceTest.cpp
  halvorn/console/devices/generic/tests/GenericAhrsScanTest.cpp
  halvorn/console/devices/generic/tests/GenericDecodedTableTest.cpp
  halvorn/console/devices/generic/tests/GenericLineRateTest.cpp
  halvorn/console/devices/generic/tests/GenericSensorFormatsTest.cpp
  halvorn/console/devices/lumora/tests/AuxPortLoopbackTest.cpp
  halvorn/console/devices/lumora/tests/AuxPortsDeviceTest.cpp
  halvorn/console/devices/lumora/tests/DeviceLoopbackTest.cpp
  halvorn/devices/altimeter/tests/AltimeterMk2PathTest.cpp
  halvorn/devices/altimeter/tests/AltimeterPanelTest.cpp
  halvorn/devices/annotate/views/tests/AnnotateThroughBackEndTest.cpp
  halvorn/framework/base/tests/DeviceBaseTest.cpp
  halvorn/devices/chart/tests/ChartDeviceFilesTest.cpp
  halvorn/devices/chart/tests/MarkerFilesTest.cpp
  halvorn/devices/chart/views/tests/ChartS57RendererTest.cpp
  halvorn/devices/chart/views/tests/MarkerWindowsTest.cpp
  halvorn/devices/compass/tests/CompassAuxPanelTest.cpp
  halvorn/framework/controller/tests/ReplayFileTest.cpp
  halvorn/devices/kestrelahrs/tests/KestrelAhrsPanelOptionsTest.cpp
  halvorn/devices/kestrelahrs/tests/KestrelAhrsPanelTest.cpp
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
  # NavPropsHelpers.h and ModemPropsHelpers.h give helpers of one name (named, confirmWithDisable, kApplyStyle),
  # and these files' neighbours take them in by a file-scope `using namespace`: merged, every call is ambiguous.
  halvorn/devices/positioning/panel/nav/DeviceZephalNavAhrsTab.cpp
  halvorn/devices/positioning/panel/nav/DeviceZephalNavEngineeringTab.cpp
  halvorn/devices/positioning/panel/nav/DeviceZephalNavMfmTab.cpp
  halvorn/devices/positioning/panel/nav/DeviceZephalNavProps.cpp
  halvorn/devices/positioning/panel/nav/DeviceZephalNavPropsHub.cpp
  halvorn/devices/positioning/panel/nav/DeviceZephalNavPropsTabs.cpp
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

# Source properties that give a file compile settings of its own.
set(_HALVORN_UNITY_OWN_SETTINGS
  COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
  HEADER_FILE_ONLY SKIP_UNITY_BUILD_INCLUSION GENERATED)

# The absolute paths of `t`'s own source files (generator expressions left out).
function(_halvorn_unity_target_sources t out)
  get_target_property(sources ${t} SOURCES)
  get_target_property(dir ${t} SOURCE_DIR)
  set(paths "")
  foreach(src IN LISTS sources)
    if(src MATCHES "\\$<")
      continue()
    endif()
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
    list(APPEND paths ${path})
  endforeach()
  set(${out} "${paths}" PARENT_SCOPE)
endfunction()

function(_halvorn_unity_kind t out)
  set(${out} FALSE PARENT_SCOPE)
  get_target_property(type ${t} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(imported ${t} IMPORTED)
  get_target_property(unity ${t} UNITY_BUILD)
  get_target_property(pch ${t} PRECOMPILE_HEADERS)
  if(imported OR unity OR pch OR t IN_LIST HALVORN_UNITY_OPT_OUT_TARGETS)
    return()
  endif()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# Can `path` of `t` be merged with its neighbours?
function(_halvorn_unity_mergeable t path out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT path MATCHES "\\.(cpp|cc|cxx)$")
    return()
  endif()
  string(FIND "${path}/" "${PROJECT_BINARY_DIR}/" in_build)
  string(FIND "${path}" "${PROJECT_SOURCE_DIR}/" in_tree)
  if(in_build EQUAL 0 OR NOT in_tree EQUAL 0)
    return()
  endif()
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
  if(rel IN_LIST HALVORN_UNITY_OPT_OUT)
    return()
  endif()
  foreach(p IN LISTS _HALVORN_UNITY_OWN_SETTINGS)
    get_source_file_property(value ${path} TARGET_DIRECTORY ${t} ${p})
    if(value)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

function(_halvorn_unity_write file content)
  set(old "")
  if(EXISTS ${file})
    file(READ ${file} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${file} "${content}")
  endif()
endfunction()

function(_halvorn_unity_merge t batch index)
  get_target_property(bin ${t} BINARY_DIR)
  set(file "${bin}/${t}_unity/unity_${index}.cpp")
  set(content "// The files of ${t} compiled in one run (cmake/HalvornUnity.cmake).\n")
  foreach(path IN LISTS batch)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
    string(APPEND content "#include \"${rel}\"\n")
  endforeach()
  _halvorn_unity_write(${file} "${content}")
  target_sources(${t} PRIVATE ${file})
  set_source_files_properties(${file} TARGET_DIRECTORY ${t} PROPERTIES
    COMPILE_OPTIONS "-idirafter${PROJECT_SOURCE_DIR}" SKIP_AUTOGEN ON)
  # Still the target's sources (its folder's moc and uic read them), no longer compiled alone.
  set_source_files_properties(${batch} TARGET_DIRECTORY ${t} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

# Merges the files of every target of the tree that can be merged. Last, once
# every target is known.
function(halvorn_unity_build)
  if(NOT HALVORN_UNITY OR NOT (HALVORN_SANITIZE OR HALVORN_TSAN))
    return()
  endif()
  _halvorn_collect_targets(${PROJECT_SOURCE_DIR} targets)
  # A file compiled into several targets is left alone in all of them: it is
  # marked in its folder, which all of them see.
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    _halvorn_unity_target_sources(${t} paths)
    list(REMOVE_DUPLICATES paths)
    foreach(path IN LISTS paths)
      get_property(users GLOBAL PROPERTY "_HALVORN_UNITY_USERS:${path}")
      if(NOT users)
        set(users 0)
      endif()
      math(EXPR users "${users} + 1")
      set_property(GLOBAL PROPERTY "_HALVORN_UNITY_USERS:${path}" ${users})
    endforeach()
  endforeach()
  foreach(t IN LISTS targets)
    _halvorn_unity_kind(${t} kind)
    if(NOT kind)
      continue()
    endif()
    _halvorn_unity_target_sources(${t} paths)
    list(REMOVE_DUPLICATES paths)
    set(mergeable "")
    foreach(path IN LISTS paths)
      get_property(users GLOBAL PROPERTY "_HALVORN_UNITY_USERS:${path}")
      if(NOT users EQUAL 1)
        continue()
      endif()
      _halvorn_unity_mergeable(${t} ${path} ok)
      if(ok)
        list(APPEND mergeable ${path})
      endif()
    endforeach()
    set(index 0)
    while(mergeable)
      list(LENGTH mergeable left)
      if(left LESS 2)
        break()
      endif()
      set(batch "")
      while(mergeable)
        list(LENGTH batch size)
        if(size EQUAL HALVORN_UNITY_BATCH)
          break()
        endif()
        list(POP_FRONT mergeable path)
        list(APPEND batch ${path})
      endwhile()
      _halvorn_unity_merge(${t} "${batch}" ${index})
      math(EXPR index "${index} + 1")
    endwhile()
  endforeach()
endfunction()
