// A GPS receiver's model and node over the GUI client and the real back end,
// with the NMEA simulator playing the receiver on a pseudo-terminal: the
// sentence choice made while the receiver is silent reaches the processing
// when it speaks again, a GGA choice keeps an RMC off the track from moving
// the fix, and the simulator's 2-D fixes, satellites and bad checksums come
// through as the processing reads them.
#include "gui/tests/ClientFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/node/DeviceGpsNode.h"

#include "framework/base/tests/ManualTimers.h"
#include "framework/base/tests/SerialSensorBackEnd.h"

#include "NmeaSim.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

using namespace gui;
using Gps = VQF::GpsDataRecord;

namespace {

constexpr std::int32_t kSimLinePort = 7;
constexpr std::uint32_t kSimConnectionKind = 0;
constexpr std::int32_t kSimDeviceType = 25;
constexpr int kSimGpsType = 34;
constexpr long long kAliveTimeoutMs = 5000;
// The RMC sentences of the simulator lie this far north of the track.
constexpr double kRmcOffsetDeg = 0.01;

class GpsNmeaSimPath : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        const std::string portName = devicestest::offerSerialSensorPort(kSimLinePort);
        gps = std::make_shared<DeviceGps>(DeviceCatalogue().findType(kSimGpsType));
        const std::uint16_t backEndNode =
            devicestest::openSerialSensor(kSimConnectionKind, portName, gps->getDeviceID(), kSimDeviceType);
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceGpsNode>(gps, backEndNode);
        addNode(backEndNode, node);
        QObject::connect(gps.get(), &DeviceGps::processGpsRec, [this](Gps record) { fixes.push_back(record); });
        QObject::connect(gps.get(), &DeviceGps::configureGps,
                         [this](Processor::GpsConfig config) { sent.push_back(config); });
        // What the node hands the back end, byte for byte.
        QObject::connect(node.get(), &ClientNode::setProperty, node.get(),
                         [this](rdx::UInt16, rdx::UInt32 property, rdx::UInt32 size, void* value) {
                             std::lock_guard<std::mutex> lock(blocksMutex);
                             if (property == 3 && value)
                                 handedOver.emplace_back(static_cast<const char*>(value),
                                                         static_cast<const char*>(value) + size);
                         },
                         Qt::DirectConnection);
    }
    void TearDown() override
    {
        sim.stop();
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
    }

    // Writes epochs until the model has a record that satisfies `wanted`; the index of that record, or -1.
    template <typename Wanted>
    int playUntil(Wanted wanted, int epochs = 40)
    {
        std::size_t seen = fixes.size();
        for (int i = 0; i < epochs; ++i) {
            EXPECT_TRUE(sim.writeEpoch());
            written.push_back(sim.lastEpoch());
            const std::uint64_t before = fixes.size();
            testsupport::eventually(
                [&] {
                    QCoreApplication::processEvents();
                    return fixes.size() > before;
                },
                std::chrono::milliseconds(1500));
            for (; seen < fixes.size(); ++seen)
                if (wanted(fixes[seen]))
                    return static_cast<int>(seen);
        }
        return -1;
    }
    // The epoch a fix was made from (one a second: its whole second names it);
    // a fix may come in after the next epoch was written.
    const nmeasim::Epoch* epochOf(const Gps& fix) const
    {
        for (const nmeasim::Epoch& e : written)
            if (e.utcSeconds == fix.fixTime)
                return &e;
        return nullptr;
    }
    bool becomesAlive()
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return gps->getStatus().isAlive();
        });
    }
    static bool hasPosition(const Gps& fix)
    {
        return (fix.flags & Gps::PositionValid) == Gps::PositionValid;
    }
    // A fix from an RMC: time, course and speed, and a position only while the processing takes it from RMC.
    static bool fromRmc(const Gps& fix) { return (fix.flags & (Gps::SpeedValid | Gps::CourseValid)) != 0; }

    devicestest::ManualTimers timers;   // before the model: its alive timer runs on the test's clock
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kSimLinePort, line.slavePath()};
    nmeasim::NmeaSim sim{line.masterFd(), [] {
                             nmeasim::Options options;
                             options.sentences = {nmeasim::Sentence::Gga, nmeasim::Sentence::Rmc};
                             options.rmcLatitudeOffsetDeg = kRmcOffsetDeg;
                             return options;
                         }()};
    std::shared_ptr<DeviceGps> gps;
    std::shared_ptr<DeviceGpsNode> node;
    std::vector<Gps> fixes;
    std::vector<nmeasim::Epoch> written;
    std::vector<Processor::GpsConfig> sent;
    std::mutex blocksMutex;   // the node hands the blocks over on the console thread
    std::vector<std::vector<char>> handedOver;
};

TEST_F(GpsNmeaSimPath, AGgaChoiceMadeWhileTheReceiverIsSilentReachesTheProcessingWhenItSpeaksAgain)
{
    // The receiver speaks: with every sentence taken, the RMC's position (off the track) moves the fix.
    const int rmcFix = playUntil([](const Gps& fix) { return fromRmc(fix) && hasPosition(fix); });
    ASSERT_GE(rmcFix, 0);
    ASSERT_TRUE(becomesAlive());
    const nmeasim::Epoch* epoch = epochOf(fixes[rmcFix]);
    ASSERT_NE(epoch, nullptr) << "a fix from no epoch written";
    EXPECT_NEAR(fixes[rmcFix].latitudeDeg, epoch->latitudeDeg + kRmcOffsetDeg, 1e-6);
    const std::size_t sentBefore = sent.size();

    // It falls silent until the device is no longer alive.
    sim.setPaused(true);
    timers.advance(kAliveTimeoutMs);
    ASSERT_FALSE(gps->getStatus().isAlive());

    // The choice waits with the model.
    gps->onSetNMEAPosMessage(Processor::GpsPosGga);
    EXPECT_EQ(sent.size(), sentBefore);

    // Back again: the block goes out once, 72 bytes with the GGA choice (3) at offset 4.
    sim.setPaused(false);
    const int rmcWithoutPosition = playUntil([](const Gps& fix) { return fromRmc(fix) && !hasPosition(fix); });
    ASSERT_GE(rmcWithoutPosition, 0) << "the processing still takes positions from RMC";
    ASSERT_EQ(sent.size(), sentBefore + 1);
    EXPECT_EQ(sent.back().posMsg, Processor::GpsPosGga);
    std::vector<char> block;
    {
        std::lock_guard<std::mutex> lock(blocksMutex);
        ASSERT_FALSE(handedOver.empty());
        block = handedOver.back();
    }
    ASSERT_EQ(block.size(), 72u);
    std::int32_t position = 0;
    std::memcpy(&position, block.data() + 4, sizeof position);
    EXPECT_EQ(position, 3);

    // From then on only the GGA positions move the fix.
    const std::size_t from = fixes.size();
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(playUntil([](const Gps& fix) { return hasPosition(fix); }), 0);
    for (std::size_t i = from; i < fixes.size(); ++i) {
        if (!hasPosition(fixes[i]))
            continue;
        EXPECT_FALSE(fromRmc(fixes[i])) << "record " << i;
        EXPECT_LT(std::fabs(fixes[i].latitudeDeg - sim.lastEpoch().latitudeDeg), kRmcOffsetDeg / 2) << "record " << i;
    }
}

TEST_F(GpsNmeaSimPath, TwoDFixesSatellitesAndHdopComeThroughAndBadChecksumsAreRefusedWhenChecked)
{
    nmeasim::NmeaSim full(line.masterFd(), [] {
        nmeasim::Options options;
        options.fix2D = true;
        return options;
    }());
    auto playFull = [&](auto wanted) {
        std::size_t seen = fixes.size();
        for (int i = 0; i < 40; ++i) {
            EXPECT_TRUE(full.writeEpoch());
            const std::size_t before = fixes.size();
            testsupport::eventually(
                [&] {
                    QCoreApplication::processEvents();
                    return fixes.size() > before;
                },
                std::chrono::milliseconds(1500));
            for (; seen < fixes.size(); ++seen)
                if (wanted(fixes[seen]))
                    return static_cast<int>(seen);
        }
        return -1;
    };
    const int withSatellites =
        playFull([](const Gps& fix) { return fix.satellitesUsed > 0 && fix.fixType != 0 && fix.satelliteId[0] != 0; });
    ASSERT_GE(withSatellites, 0);
    const Gps& status = fixes[withSatellites];
    EXPECT_EQ(status.fixType, Gps::Fix2D);
    EXPECT_EQ(status.satellitesUsed, 8);
    EXPECT_DOUBLE_EQ(status.hdop, 0.87654321);
    EXPECT_EQ(status.satelliteId[0], 2);
    ASSERT_TRUE(becomesAlive());

    // Checked, bad checksums give nothing; good ones come through again.
    gps->onSetVerifyCheckSum(true);
    ASSERT_FALSE(sent.empty());
    ASSERT_TRUE(sent.back().verifyChecksum);
    // A good epoch first, so that the block is known to be in place.
    ASSERT_GE(playFull([](const Gps&) { return true; }), 0);
    const std::int64_t lastGood = full.lastEpoch().utcSeconds;
    full.setBadChecksums(true);
    const std::size_t before = fixes.size();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(full.writeEpoch());
    const std::int64_t lastBad = full.lastEpoch().utcSeconds;
    ASSERT_GT(lastBad, lastGood);
    full.setBadChecksums(false);
    const int good = playFull([](const Gps& fix) { return hasPosition(fix); });
    ASSERT_GE(good, 0);
    // Only records of the good epochs arrived: none has a time of the bad
    // ones (the last records of the good epochs before them may still have
    // been on their way when the bad ones were written).
    for (std::size_t i = before; i < fixes.size(); ++i)
        if (fixes[i].flags & Gps::TimeValid) {
            EXPECT_TRUE(fixes[i].fixTime <= lastGood || fixes[i].fixTime > lastBad)
                << "record " << i << " has the time " << fixes[i].fixTime << " of a bad epoch";
        }
}

} // namespace
