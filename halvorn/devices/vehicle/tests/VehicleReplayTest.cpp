// Replayed records reaching a listed vehicle through the device controller:
// its own data-port records as its configuration hand-in, and the records
// of the other sensors for the vehicle to pick its sources from.
#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "framework/generic/DeviceGeneric.h"
#include "devices/vehicle/model/VehicleFamily.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gui;

namespace {

// Stands in for any other sensor type. All its overrides are empty, so nothing the vehicle shows
// in these tests can come from a sensor's own processing of a record.
class ReplayedSensor : public DeviceGeneric {
public:
    using DeviceGeneric::DeviceGeneric;
    void processGenericData(const void*) override {}
    void setDeviceConfig(const void*) override {}
    void sendConfiguration() override {}
    void onConnectedToNode() override {}
};

class VehicleReplay : public ::testing::Test {
protected:
    // The families go in before addDevice asks for a vehicle, and replay mode is on before any
    // test hands in a record. The sensor types are registered, but the fixture adds no device of
    // them; only the vehicle is added.
    VehicleReplay()
    {
        registerVehicleFamily({}, {}, {});
        DeviceFamily sensor;
        sensor.makeDevice = [](const DeviceType& record) { return std::make_shared<ReplayedSensor>(record); };
        registerDeviceFamily({28, 33, 34, 58}, sensor);
        controller.OnReplayModeChanged(true);
        // The cast gives null if addDevice returns nothing or another type, which is why each test
        // begins by asserting the pointer.
        vehicle = std::dynamic_pointer_cast<DeviceVehicle>(controller.addDevice(DeviceVehicle::kTypeVehicle, false));
    }
    // The registry outlives a single test, so it is emptied here. This body runs before the
    // members are destroyed: controller and vehicle still exist at that moment.
    ~VehicleReplay() override { clearDeviceFamilies(); }

    DeviceController controller;
    std::shared_ptr<DeviceVehicle> vehicle;
};

TEST_F(VehicleReplay, OtherSensorsRecordsReachTheVehicle)
{
    ASSERT_TRUE(vehicle);
    // Each source is chosen by name before its record arrives. The records below then come in
    // under types 58, 33, 34 and 28, the ones registered for the stub sensor.
    vehicle->onSetDepthSource("Pressure/Depth");
    vehicle->onSetHeadingSource("Compass");
    vehicle->onSetGPSSource("GPS");
    vehicle->onSetAltitudeSource("Altimeter");

    VQF::DepthDataRecord depth;
    depth.depthM = 17.25;
    depth.valid = 1;
    controller.OnSetGenericData(4, 58, &depth);
    EXPECT_FLOAT_EQ(vehicle->depth(), 17.25f);

    VQF::CompassDataRecord compass;
    compass.heading = 33.0;
    compass.statusFlags = VQF::CompassDataRecord::HeadingValid;
    controller.OnSetGenericData(4, 33, &compass);
    EXPECT_FLOAT_EQ(vehicle->heading(), 33.0f);

    VQF::GpsDataRecord gps;
    gps.latitudeDeg = -33.5;
    gps.longitudeDeg = 151.25;
    gps.flags = VQF::GpsDataRecord::PositionValid;
    controller.OnSetGenericData(4, 34, &gps);
    EXPECT_DOUBLE_EQ(vehicle->position().position().latitude(), -33.5);

    VQF::AltimeterDataRecord altimeter;
    altimeter.altitudeM = 2.0;
    altimeter.valid = 1;
    // One reading is not enough: the spike filter, starting from zero, holds back three far
    // readings and takes the fourth, as the case FromZeroTheFourthIsTaken shows.
    for (int i = 0; i < 4; ++i)
        controller.OnSetGenericData(4, 28, &altimeter);
    EXPECT_FLOAT_EQ(vehicle->altitude(), 2.0f);
}

TEST_F(VehicleReplay, TheVehiclesOwnRecordsComeInThroughItsDataPort)
{
    ASSERT_TRUE(vehicle);
    vehicle->onSetHeadingSource("Data Port");
    VQF::VLBVControlsRecord record;
    record.heading = 123.0;
    controller.OnSetGenericData(vehicle->getDeviceID(), DeviceVehicle::kTypeVehicle, &record);
    EXPECT_FLOAT_EQ(vehicle->heading(), 123.0f);
    // Equality, not a bit test: only the heading was set, so any further presence bit would fail
    // here.
    EXPECT_EQ(vehicle->currentRecord().presence, VQF::VLBVControlsRecord::HeadingPresent);

    // While live, replayed records reach no one.
    controller.OnReplayModeChanged(false);
    record.heading = 5.0;
    // The same record goes in again with 5.0 under the same ID and type; the heading must keep the
    // 123.0 taken during replay.
    controller.OnSetGenericData(vehicle->getDeviceID(), DeviceVehicle::kTypeVehicle, &record);
    EXPECT_FLOAT_EQ(vehicle->heading(), 123.0f);
}

} // namespace
