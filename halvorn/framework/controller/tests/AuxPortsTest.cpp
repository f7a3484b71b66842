// The sensors on the sonars' auxiliary ports following the ports' settings,
// the imaging sonar's AHRS switch, and the connections a device gets by its
// class when the controller adds it.
#include "TestFamilies.h"

#include "framework/base/AuxPortHost.h"
#include "framework/base/DeviceAux.h"
#include "framework/controller/DeviceController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace gui;
using namespace devicestest;

namespace {

constexpr int kImagingSonar = 15;
constexpr int kScanningSonar = 7;
constexpr int kAltimeter = 28;
constexpr int kNoSensor = -1;

class AuxSonar : public DeviceBase, public AuxPortHost {
    Q_OBJECT
public:
    using DeviceBase::DeviceBase;

    bool auxPortHasDevice(unsigned port) const override { return port < 2 && portTypes[port] != kNoSensor; }
    // A port that is off reads as type 0, not -1: max(-1, 0) gives 0, while 39 stays 39. Ports
    // from 2 up read as 0 too.
    int getAuxPortDeviceType(unsigned port) const override { return port < 2 ? std::max(portTypes[port], 0) : 0; }
    bool isAhrsEnabled() const override { return ahrs; }

    // The user changed a port's settings.
    void changePort(unsigned port, int sensorType)
    {
        // Stored before the signal, which carries the port's index but not its type: a receiver
        // has to read the new type back from the sonar.
        portTypes[port] = sensorType;
        emit updateAuxPortDevice(getDeviceID(), port);
    }

    // Both ports start off. Writing here directly changes a setting without any signal.
    int portTypes[2] = {kNoSensor, kNoSensor};
    bool ahrs = true;
    // Keeps each delivery in order, so a value that came twice would show as two entries.
    std::vector<double> altitudes;
    int filterRebuilds = 0;
    int filterRefreshes = 0;

signals:
    void updateAuxPortDevice(uint deviceID, uint auxPortIndex);

public slots:
    void onBroadcastAltimeterValue(double value) { altitudes.push_back(value); }
    void onSetImageFilteringTypeChanged() { ++filterRebuilds; }
    void onSetImageFilteringParametersChanged() { ++filterRefreshes; }
};

class Altimeter : public DeviceBase {
    Q_OBJECT
public:
    using DeviceBase::DeviceBase;
signals:
    void broadcastAltimeterValue(double value);
};

class AuxPorts : public ::testing::Test {
protected:
    AuxPorts()
    {
        DeviceFamily sonars;
        sonars.makeDevice = [](const DeviceType& r) { return std::make_shared<AuxSonar>(r); };
        registerDeviceFamily({kImagingSonar, kScanningSonar}, sonars);
        DeviceFamily altimeters;
        altimeters.makeDevice = [](const DeviceType& r) { return std::make_shared<Altimeter>(r); };
        registerDeviceFamily({kAltimeter}, altimeters);
    }

    // The id is set after the add, replacing whatever the device had, so that tests can name the
    // sonar by it. A failed add returns null, which callers must check: EXPECT_TRUE does not stop
    // the test.
    std::shared_ptr<AuxSonar> addSonar(int type, std::uint16_t id)
    {
        auto sonar = std::dynamic_pointer_cast<AuxSonar>(controller.addDevice(type, false));
        EXPECT_TRUE(sonar);
        if (sonar)
            sonar->setDeviceID(id);
        return sonar;
    }
    int sensorTypeOn(const DeviceBasePtr& sonar, unsigned port) const
    {
        const DeviceBasePtr aux = controller.findNodeDevice(sonar, port);
        return aux ? aux->typeId() : 0;
    }

    // Declared before the controller, so it is destroyed after it.
    RegisteredFamilies families;
    DeviceController controller;
};

TEST_F(AuxPorts, AnImagingSonarsPortSettingsBringReplaceAndRemoveItsSensors)
{
    const auto sonar = addSonar(kImagingSonar, 5);
    ASSERT_TRUE(sonar);
    struct Step {
        unsigned port;
        int setting;
        int port0;   // sensor type on each port afterwards, 0 for none
        int port1;
    };
    // The rows run in order on one sonar and build on each other: the fifth still expects the 39
    // that the fourth put on port 1.
    const Step steps[] = {
        {0, 39, 39, 0},
        {0, 40, 40, 0},          // another kind replaces the sensor
        {0, kNoSensor, 0, 0},    // port 0 switched off: its sensor goes
        {1, 39, 0, 39},
        {1, kNoSensor, 0, 39},   // port 1 switched off keeps its sensor
        {1, 40, 0, 40},
    };
    for (const Step& s : steps) {
        sonar->changePort(s.port, s.setting);
        EXPECT_EQ(sensorTypeOn(sonar, 0), s.port0) << "port " << s.port << " set to " << s.setting;
        EXPECT_EQ(sensorTypeOn(sonar, 1), s.port1) << "port " << s.port << " set to " << s.setting;
    }
    // The steps brought four sensors in turn (39, 40, 39, 40). A single one left in the list shows
    // that the replaced ones were removed from it, not just taken off their port.
    EXPECT_EQ(controller.countDevicesOfType(39) + controller.countDevicesOfType(40), 1);
    // A third port is no port of the sonar.
    const int listed = int(controller.deviceList().devices().size());
    // Called directly because changePort takes just ports 0 and 1, the two entries of portTypes.
    controller.OnUpdateLumoraAuxPortDevice(5, 2);
    EXPECT_EQ(int(controller.deviceList().devices().size()), listed);
}

TEST_F(AuxPorts, AScanningSonarFollowsItsOnePort)
{
    const auto sonar = addSonar(kScanningSonar, 3);
    ASSERT_TRUE(sonar);
    sonar->changePort(0, 40);
    EXPECT_EQ(sensorTypeOn(sonar, 0), 40);
    sonar->changePort(1, 40);   // no second port on a scanning sonar
    EXPECT_EQ(sensorTypeOn(sonar, 1), 0);
    sonar->changePort(0, kNoSensor);
    EXPECT_EQ(sensorTypeOn(sonar, 0), 0);
    EXPECT_EQ(controller.countDevicesOfType(40), 0);
}

TEST_F(AuxPorts, AfterAProjectLoadEverySonarsPortsAreFollowed)
{
    const auto imaging = addSonar(kImagingSonar, 5);
    const auto scanning = addSonar(kScanningSonar, 3);
    ASSERT_TRUE(imaging && scanning);
    // Set without a signal, as settings that were loaded and not changed by the user; no sensor
    // follows until updateAuxPortDevices reads the ports.
    imaging->portTypes[0] = 39;
    imaging->portTypes[1] = 40;
    scanning->portTypes[0] = 40;
    controller.updateAuxPortDevices();
    EXPECT_EQ(sensorTypeOn(imaging, 0), 39);
    EXPECT_EQ(sensorTypeOn(imaging, 1), 40);
    EXPECT_EQ(sensorTypeOn(scanning, 0), 40);
    // The label joins the sensor's own id with the label of its sonar, here id 5. The sensor's id
    // is read back, since the test did not choose it.
    EXPECT_EQ(controller.findNodeDevice(imaging, 0)->label(),
              QString("Compass (%1) (Lumora R140 (5))").arg(controller.findNodeDevice(imaging, 0)->getDeviceID()));
}

TEST_F(AuxPorts, OneAltimetersReadingReachesEveryImagingSonarAndFilterChangesReachThemToo)
{
    const auto first = addSonar(kImagingSonar, 5);
    const auto second = addSonar(kImagingSonar, 6);
    const auto scanning = addSonar(kScanningSonar, 3);
    auto altimeter = std::dynamic_pointer_cast<Altimeter>(controller.addDevice(kAltimeter, false));
    ASSERT_TRUE(first && second && scanning && altimeter);
    // Emitted once; comparing whole vectors also proves that each imaging sonar got the value
    // exactly once.
    emit altimeter->broadcastAltimeterValue(12.5);
    EXPECT_EQ(first->altitudes, std::vector<double> {12.5});
    EXPECT_EQ(second->altitudes, std::vector<double> {12.5});
    EXPECT_TRUE(scanning->altitudes.empty());
    // One call of the first kind and two of the second, so that crossed connections would give the
    // wrong counts.
    controller.onSetImageFilteringTypeChanged();
    controller.onSetImageFilteringParametersChanged();
    controller.onSetImageFilteringParametersChanged();
    EXPECT_EQ(first->filterRebuilds, 1);
    EXPECT_EQ(second->filterRefreshes, 2);
    EXPECT_EQ(scanning->filterRebuilds, 0);
}

TEST_F(AuxPorts, TheAhrsSwitchDisablesAndBringsBackTheSonarsSensors)
{
    const auto sonar = addSonar(kImagingSonar, 5);
    ASSERT_TRUE(sonar);
    // Both ports are still switched off in the settings, so the compass found on port 1 comes from
    // this node's connection alone.
    controller.OnConnectAuxNode(111, 5);
    const DeviceBasePtr compass = controller.findNodeDevice(sonar, 1);
    ASSERT_TRUE(compass);
    ASSERT_TRUE(compass->getStatus().isEnabled());

    // Keeps isAhrsEnabled in step with the call below; OnConnectAuxNode is given a node and a
    // sonar id but no switch state.
    sonar->ahrs = false;
    controller.onEnableAhrs(111, 5, false);
    EXPECT_FALSE(compass->getStatus().isEnabled());
    // While the AHRS is off its node brings nothing back.
    controller.OnConnectAuxNode(111, 5);
    EXPECT_FALSE(compass->getStatus().isEnabled());

    sonar->ahrs = true;
    controller.onEnableAhrs(111, 5, true);
    // This is the pointer taken before the switch went off, so the same device must come back, not
    // a new one in its place.
    EXPECT_TRUE(compass->getStatus().isEnabled());
    ASSERT_TRUE(controller.getClientNode(compass));
    EXPECT_EQ(controller.getClientNode(compass)->nodeID(), 111);
}

} // namespace

#include "AuxPortsTest.moc"
