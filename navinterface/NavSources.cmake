# The navigation half of the library and the shared library itself.
add_library(zephalnav_nav STATIC
  core/NodeMessage.cpp
  core/MsgHandler.cpp
  core/AttitudeProcessor.cpp
  core/NavProcessor.cpp
  core/NavLibrary.cpp
  geodesy/Geodesy.cpp
  dsp/VectorOps.cpp
  usbl/Rotations.cpp
  usbl/UsblProcessor.cpp
  solvers/NavLsqProcessor.cpp
  solvers/NavFiltLsqProcessor.cpp
  qxnav/QxnavCalcProcessor.cpp)
target_include_directories(zephalnav_nav PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(zephalnav_nav PUBLIC zephalnav_base Eigen3::Eigen PkgConfig::ZEPHALNAV_FFTW)
target_compile_definitions(zephalnav_nav PRIVATE ZEPHALNAV_VERSION="${PROJECT_VERSION}")
# In the AddressSanitizer flavour these files spend two thirds of their
# compile time optimising Eigen's templates; the tests' few solves do not
# need it. Not in the ThreadSanitizer flavour, where unoptimised code is
# slower to compile (every stack access instrumented).
if(HALVORN_SANITIZE)
  target_compile_options(zephalnav_nav PRIVATE -O0)
endif()

add_library(ZephalNavInterface SHARED core/Exports.cpp)
target_link_libraries(ZephalNavInterface PRIVATE zephalnav_nav)
set_target_properties(ZephalNavInterface PROPERTIES LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/exports.map)
target_link_options(ZephalNavInterface PRIVATE -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/exports.map
                    -Wl,--no-undefined)
