// A vehicle's data record reaching the camera's node feeds the compass
// overlay's heading under the vehicle's name, by table.
#include "devices/camera/model/DeviceCamera.h"
#include "devices/camera/node/DeviceCameraNode.h"
#include "devices/camera/node/VehicleHeading.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/generic/SensorDataMessage.h"

#include "console/ConsoleMessages.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace gui;
using Vehicle = VQF::VLBVControlsRecord;
using Compass = VQF::CompassDataRecord;

// Runs compassFromVehicle once per row of the table. The vehicle always carries a heading, pitch
// and roll, and only its presence bits vary, so a value copied without its bit shows up as a
// mismatch.
TEST(VehicleHeading, TheFlaggedHeadingAndAttitudeAreTakenUnderTheVehiclesName)
{
    struct Case {
        const char* what;
        std::uint8_t presence;
        bool outland;
        // The result expected of compassFromVehicle. In rows where it is false, flags and name are
        // not compared.
        bool made;
        std::uint32_t flags;
        const char* name;
    };
    const std::vector<Case> cases = {
        {"heading", Vehicle::HeadingPresent, false, true, Compass::HeadingValid, "SeaBotix vLBV"},
        {"attitude", Vehicle::AttitudePresent, false, true, Compass::PitchValid | Compass::RollValid, "SeaBotix vLBV"},
        // Cut to the 16 characters the heading filter compares.
        {"both, Outland", Vehicle::HeadingPresent | Vehicle::AttitudePresent, true, true, 7, "Vehicle Data Por"},
        {"depth only", Vehicle::DepthPresent, false, false, 0, ""},
        {"nothing", 0, true, false, 0, ""},
    };
    for (const Case& c : cases) {
        Vehicle vehicle;
        // North is a real heading equal to zero, so presence has to decide whether there is a
        // heading, not the value.
        vehicle.heading = 0.0;   // due north
        vehicle.pitch = 2.5;
        vehicle.roll = -4.0;
        vehicle.presence = c.presence;
        Compass compass;
        // A leftover that must not survive: the check below expects 0.0 even in the attitude row,
        // where no heading is flagged.
        compass.heading = 99.0;
        ASSERT_EQ(compassFromVehicle(vehicle, c.outland, compass), c.made) << c.what;
        if (!c.made)
            continue;
        EXPECT_EQ(compass.statusFlags, c.flags) << c.what;
        EXPECT_EQ(compass.heading, 0.0) << c.what;
        // Exact comparison holds because 2.5 and -4.0 have exact binary forms. In the heading row
        // the pitch bit is clear, so 0.0 is expected although the vehicle carries 2.5.
        EXPECT_EQ(compass.pitch, (c.flags & Compass::PitchValid) ? 2.5 : 0.0) << c.what;
        EXPECT_EQ(compass.roll, (c.flags & Compass::RollValid) ? -4.0 : 0.0) << c.what;
        // The string is built up to the terminating null, so a name cut to 16 characters must
        // still be terminated.
        EXPECT_EQ(std::string(compass.sourceName), c.name) << c.what;
    }
}

TEST(VehicleHeading, AVehicleRecordAtTheNodeReachesTheOverlayWhenTheVehicleIsTheHeadingSource)
{
    auto camera = std::make_shared<DeviceCamera>(DeviceCatalogue().findType(TypeCamera));
    DeviceCameraNode node(camera, 0);
    node.attach();
    std::vector<Compass> passed;
    // Connected without a context object, so the lambda runs directly within the emit and fills
    // the list there.
    QObject::connect(camera.get(), &DeviceCamera::processCompassRec, [&](Compass record) { passed.push_back(record); });

    // The size passed to onMessage is always the true one; sizeSaid changes only what the header
    // claims.
    auto deliver = [&](const Vehicle& vehicle, std::uint8_t kind, std::uint32_t sizeSaid) {
        SensorDataMessage message;
        message.header.length = sizeSaid;
        message.recordLength = sizeof vehicle;
        message.kind = kind;
        message.record = &vehicle;
        node.onMessage(1, console::MsgV4Data, sizeof message, reinterpret_cast<const char*>(&message));
        // Runs what the call may have queued for this thread while message, a local that points at
        // the vehicle, still exists.
        QCoreApplication::processEvents();
    };
    Vehicle vehicle;
    vehicle.heading = 123.25;
    vehicle.presence = Vehicle::HeadingPresent;

    struct Case {
        const char* what;
        std::string headingSource;
        std::uint8_t kind;
        bool sizeRight;
        std::uint8_t presence;
        bool passes;
    };
    const std::vector<Case> cases = {
        {"the vehicle is the source", "SeaBotix vLBV", DeviceCameraNode::kVehicleKind, true, Vehicle::HeadingPresent, true},
        {"another source", "Compass", DeviceCameraNode::kVehicleKind, true, Vehicle::HeadingPresent, false},
        {"attitude alone has no heading", "SeaBotix vLBV", DeviceCameraNode::kVehicleKind, true, Vehicle::AttitudePresent, false},
        {"nothing flagged", "SeaBotix vLBV", DeviceCameraNode::kVehicleKind, true, 0, false},
        {"size not the header's", "SeaBotix vLBV", DeviceCameraNode::kVehicleKind, false, Vehicle::HeadingPresent, false},
        {"unknown kind", "SeaBotix vLBV", 9, true, Vehicle::HeadingPresent, false},
    };
    for (const Case& c : cases) {
        // Camera and node are shared by all rows, so the records of the row before are dropped and
        // the source is set anew before each delivery.
        passed.clear();
        camera->onSetHeadingSource(c.headingSource);
        vehicle.presence = c.presence;
        // The wrong size is a single byte too many, so a near match must be refused too.
        deliver(vehicle, c.kind, c.sizeRight ? sizeof(SensorDataMessage) : sizeof(SensorDataMessage) + 1);
        // Ends the test on a wrong count, so front() below is never called on an empty list.
        ASSERT_EQ(passed.size(), c.passes ? 1u : 0u) << c.what;
        if (c.passes) {
            EXPECT_EQ(passed.front().heading, 123.25) << c.what;
        }
    }
}
