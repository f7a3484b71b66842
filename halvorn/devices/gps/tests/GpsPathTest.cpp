// A GPS receiver's model and node over the GUI client and the real back end,
// with a pseudo-terminal playing the receiver: the model's choice of
// sentences reaches the back end's processing, and the fixes that processing
// makes from the line reach the model with their satellite information.
#include "gui/tests/ClientFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/node/DeviceGpsNode.h"

#include "framework/base/tests/SerialSensorBackEnd.h"

#include "NmeaTestLines.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace gui;
using echowrighttest::bytesOf;
using echowrighttest::sentence;
using Gps = VQF::GpsDataRecord;

namespace {

constexpr std::int32_t kLinePort = 7;
constexpr std::uint32_t kNmeaConnectionKind = 0;
constexpr std::int32_t kNmeaDeviceType = 25;
constexpr int kGpsType = 34;

class GpsPath : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        const std::string portName = devicestest::offerSerialSensorPort(kLinePort);
        gps = std::make_shared<DeviceGps>(DeviceCatalogue().findType(kGpsType));
        // The receiver's device in the back end, as the model's open request makes it.
        const std::uint16_t backEndNode =
            devicestest::openSerialSensor(kNmeaConnectionKind, portName, gps->getDeviceID(), kNmeaDeviceType);
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceGpsNode>(gps, backEndNode);
        addNode(backEndNode, node);
        QObject::connect(gps.get(), &DeviceGps::processGpsRec, [this](Gps record) { fixes.push_back(record); });
    }
    void TearDown() override
    {
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
    }

    bool fixesArrive(std::size_t count)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return fixes.size() >= count;
        });
    }

    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    std::shared_ptr<DeviceGps> gps;
    std::shared_ptr<DeviceGpsNode> node;
    std::vector<Gps> fixes;
};

TEST_F(GpsPath, TheChosenSentencesAndNameReachTheProcessingAndTheFixesComeBackWithTheirSatellites)
{
    // A change while the receiver has not answered yet stays with the model.
    gps->onSetNMEAPosMessage(Processor::GpsPosGga);
    // Connected, the model takes its name from its label.
    gps->setLabel("GPS - Ship");
    onConsole([] {});

    // The first fix makes the device alive; the processing still takes every sentence.
    line.writeToSlave(bytesOf(sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")));
    ASSERT_TRUE(fixesArrive(1));
    EXPECT_EQ(fixes[0].flags & Gps::PositionValid, Gps::PositionValid);
    EXPECT_STREQ(fixes[0].sourceName, "");
    ASSERT_TRUE(testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return gps->getStatus().isAlive();
    }));

    // Alive, the model sends what changed while the receiver was silent.
    onConsole([] {});
    line.writeToSlave(bytesOf(sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") +
                              sentence("GPRMC,123520,A,4807.040,N,01131.002,E,022.5,084.25,230394,003.1,W") +
                              sentence("GPGGA,123521,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")));
    ASSERT_TRUE(fixesArrive(4));
    const Gps& status = fixes[1];
    const Gps& rmc = fixes[2];
    const Gps& gga = fixes[3];
    EXPECT_EQ(status.fixType, Gps::Fix3D);
    EXPECT_EQ(rmc.flags, Gps::SpeedValid | Gps::CourseValid | Gps::TimeValid) << "position only from GGA";
    EXPECT_EQ(gga.flags, Gps::PositionValid | Gps::TimeValid);
    EXPECT_NEAR(gga.latitudeDeg, 48 + 7.038 / 60, 1e-9);
    EXPECT_EQ(gga.satellitesUsed, 8);
    EXPECT_EQ(gga.hdop, 0.9);
    EXPECT_EQ(gga.fixType, Gps::Fix3D);
    EXPECT_STREQ(gga.sourceName, "Ship");
    EXPECT_TRUE(gps->getStatus().isValid());
}

TEST_F(GpsPath, HeadingsOfTheReceiverReachTheModelAsCompassRecordsAndNothingWhilePassive)
{
    std::vector<VQF::CompassDataRecord> headings;
    QObject::connect(gps.get(), &DeviceGps::processCompassRec,
                     [&](VQF::CompassDataRecord record) { headings.push_back(record); });
    line.writeToSlave(bytesOf(sentence("HEHDT,271.5,T") + sentence("GPGLL,4916.45,N,12311.12,W,225444,A")));
    ASSERT_TRUE(fixesArrive(1));
    ASSERT_EQ(headings.size(), 1u);
    EXPECT_EQ(headings[0].heading, 271.5);

    // A replayed GPS takes no live records; recorded ones still reach it.
    std::atomic<int> delivered{0};
    QObject::connect(node.get(), &DeviceGpsNode::processGpsRecord, node.get(), [&](Gps) { ++delivered; },
                     Qt::DirectConnection);
    QObject::connect(node.get(), &DeviceGpsNode::processCompassRecord, node.get(),
                     [&](VQF::CompassDataRecord) { ++delivered; }, Qt::DirectConnection);
    gps->setReplayMode(true);
    ASSERT_TRUE(gps->isPassive());
    line.writeToSlave(bytesOf(sentence("HEHDT,90.0,T") + sentence("GPGLL,4916.45,N,12311.12,W,225445,A")));
    // Both reached the node, and from there the model's queue.
    ASSERT_TRUE(testsupport::eventually([&] { return delivered.load() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(fixes.size(), 1u);
    EXPECT_EQ(headings.size(), 1u);
    Gps recorded;
    recorded.flags = Gps::PositionValid;
    recorded.latitudeDeg = 1.5;
    gps->processGenericData(&recorded);
    ASSERT_EQ(fixes.size(), 2u);
    EXPECT_EQ(fixes.back().latitudeDeg, 1.5);
}

} // namespace
