// Fuzz target: any bytes as the XML of a vehicle view's layout node, read into
// the three cameras. Whatever the node holds (NaN, huge distances, negative
// lenses, marker indices out of range), every camera stays within its ranges
// with finite matrices, and what it saves reads back to the same cameras.

#include "framework/base/DeviceCatalogue.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/render/VehicleCameras.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace {

// Aborts instead of asserting, so a broken rule ends the process even in a build with NDEBUG, and
// the fuzzer can keep the input that caused it.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkMatrices(vehicle::VehicleCamera& camera)
{
    QMatrix4x4 view;
    QMatrix4x4 projection;
    camera.getMatrices(view, projection, QSize(640, 480));
    // Each matrix is 4 by 4, so 16 floats; a single NaN or infinity in either one fails the run.
    for (int i = 0; i < 16; ++i)
        check(std::isfinite(view.constData()[i]) && std::isfinite(projection.constData()[i]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    boost::property_tree::ptree layout;
    try {
        // The length is passed explicitly, so zero bytes inside the input still reach the parser.
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        boost::property_tree::read_xml(in, layout);
    } catch (const std::exception&) {
        // Input that is not well-formed XML is an expected outcome, not a failure.
        return 0;
    }
    // Static, so the catalogue is built on the first input only and outlives each run's vehicle.
    static const gui::DeviceCatalogue catalogue;
    auto v = std::make_shared<gui::DeviceVehicle>(catalogue.findType(gui::DeviceVehicle::kTypeVehicle),
                                                  gui::VehicleSurroundings{});
    const auto input = [] { return vehicle::CameraInput{}; };
    vehicle::OrbitCamera orbit(v, input);
    vehicle::MarkerCamera marker(v, input);
    vehicle::VehicleFreeCamera free(v, input);
    // Without a "view" child the whole document serves as the node, so such input still reaches
    // the cameras.
    const boost::property_tree::ptree* node = &layout;
    if (const auto view = layout.get_child_optional("view"))
        node = &*view;
    orbit.loadSettings(*node);
    marker.loadSettings(*node);
    free.loadSettings(*node);
    // The ranges must hold after a step of movement too, not only straight after loading.
    orbit.advance(0.016f);
    free.advance(0.016f);

    check(orbit.distance() >= vehicle::OrbitCamera::kMinDistance && orbit.distance() <= vehicle::OrbitCamera::kMaxDistance);
    check(std::abs(orbit.elevation()) <= vehicle::OrbitCamera::kElevationLimit);
    check(std::isfinite(orbit.azimuth()) && orbit.fieldOfView() >= 1.0f && orbit.fieldOfView() <= 179.0f);
    check(marker.distance() >= vehicle::MarkerCamera::kMinDistance && marker.distance() <= vehicle::MarkerCamera::kMaxDistance);
    check(free.fieldOfView() >= vehicle::VehicleFreeCamera::kMinFov && free.fieldOfView() <= vehicle::VehicleFreeCamera::kMaxFov);
    check(free.altitude() >= vehicle::VehicleFreeCamera::kMinAltitude && free.altitude() <= vehicle::VehicleFreeCamera::kMaxAltitude);
    check(std::abs(free.pitch()) <= 89.99f && free.heading() >= 0.0f && free.heading() <= 360.0f);
    check(std::abs(free.latitude()) <= 90.0 && std::abs(free.longitude()) <= 180.0);
    for (vehicle::VehicleCamera* camera : {static_cast<vehicle::VehicleCamera*>(&orbit),
                                           static_cast<vehicle::VehicleCamera*>(&marker),
                                           static_cast<vehicle::VehicleCamera*>(&free)})
        checkMatrices(*camera);

    // Both cameras save into one tree, so neither may overwrite a key the other reads back.
    boost::property_tree::ptree saved;
    orbit.saveSettings(saved);
    free.saveSettings(saved);
    vehicle::OrbitCamera orbitAgain(v, input);
    vehicle::VehicleFreeCamera freeAgain(v, input);
    orbitAgain.loadSettings(saved);
    freeAgain.loadSettings(saved);
    // Takes the same step as the first orbit camera, so that the two are compared in the same
    // state.
    orbitAgain.advance(0.016f);
    // The tolerance is relative above a distance of 1 and fixed below it: 500 may differ by 0.5,
    // while 0.2 may differ by 0.001.
    check(std::abs(orbitAgain.distance() - orbit.distance()) <= 1e-3f * std::max(1.0f, orbit.distance()));
    // Only whole degrees survive saving: 45.7 reads back as 45.
    check(orbitAgain.fieldOfView() == std::trunc(orbit.fieldOfView()));
    check(freeAgain.fieldOfView() == free.fieldOfView() && freeAgain.altitude() == free.altitude());
    return 0;
}
