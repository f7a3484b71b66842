// Status records through the model to its status component and back: what
// the model's own sonar reports reaches the device status, the alerts, the
// depth gauge and the speeds of sound; another sonar's record changes nothing.
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace gui;

namespace {

constexpr std::uint16_t kSonarId = 9;
constexpr int kDepthKey = 85;

// A host with one ordinary adapter, so that no check depends on the machine.
struct OneAdapter : gui::lumora::HostAdapters {
    std::vector<gui::lumora::HostAdapterAddress> addresses() override { return {{0x0A000105, 0xFFFFFF00, false}}; }
};

struct Record {
    std::int8_t code = 31;   // type 15, a sonar with a pressure sensor
    std::uint16_t id = kSonarId;
    std::uint16_t headFlags = 0;
    std::uint16_t faultFlags = 0;
    double rawPressure = 65535.0;
    double rawTemperature = 65535.0;
    std::uint32_t hostIpAddress = 0;   // first octet in the high byte

    VQF::LumoraStatusRecord bytes() const
    {
        unsigned char b[232] = {};
        b[5] = static_cast<unsigned char>(code);
        std::memcpy(b + 6, &id, 2);
        std::memcpy(b + 9 + 8 * 13, &rawTemperature, 8);
        std::memcpy(b + 9 + 8 * 14, &rawPressure, 8);
        std::memcpy(b + 181, &hostIpAddress, 4);
        std::memcpy(b + 211, &headFlags, 2);
        std::memcpy(b + 213, &faultFlags, 2);
        VQF::LumoraStatusRecord record;
        static_assert(sizeof record == sizeof b, "status record size");
        std::memcpy(static_cast<void*>(&record), b, sizeof b);
        return record;
    }
};

std::shared_ptr<DeviceLumora> sonar()
{
    auto m = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(15));
    m->setDeviceID(kSonarId);
    m->links().setHostAdapters(std::make_unique<OneAdapter>());
    return m;
}

} // namespace

TEST(LumoraModelStatus, TheSonarsOwnRecordsDriveItsStateAndAnotherSonarsDoNot)
{
    struct Case {
        const char* what;
        Record record;
        bool alive;
        bool overheated;
        bool outOfWater;
        int depthAnnouncements;
    };
    Record other;
    other.id = kSonarId + 1;
    other.faultFlags = 1;
    Record hot;
    hot.faultFlags = 1;
    Record dry;
    dry.faultFlags = 2;
    Record sensor;
    sensor.headFlags = 2;
    sensor.rawPressure = 6554;
    sensor.rawTemperature = 3500;
    const Case cases[] = {
        {"another sonar's record", other, false, false, false, 0},
        {"over temperature", hot, true, true, false, 0},
        {"out of water", dry, true, false, true, 0},
        {"in the water with a pressure sensor", sensor, true, false, false, 1},
    };
    for (const Case& c : cases) {
        const auto m = sonar();
        QSignalSpy gauge(m.get(), &DeviceLumora::showDepthGauge);
        QSignalSpy changed(m.get(), &DeviceLumora::lumoraStatusChanged);
        int depths = 0;
        double depth = 0.0;
        QObject::connect(m.get(), &DeviceBase::propertyChanged, [&](int key, QVariant value) {
            if (key == kDepthKey) {
                ++depths;
                depth = value.toDouble();
            }
        });
        m->onSetLumoraStatus(c.record.bytes());
        EXPECT_EQ(m->statusCount(), 1) << c.what;   // every record is kept
        EXPECT_EQ(m->getStatus().isAlive(), c.alive) << c.what;
        EXPECT_EQ(changed.count(), c.alive ? 1 : 0) << c.what;
        EXPECT_EQ(m->getStatus().alerts().hasAlert(gui::lumora::alertid::Overheated), c.overheated) << c.what;
        EXPECT_EQ(m->getStatus().alerts().hasAlert(gui::lumora::alertid::OutOfWater), c.outOfWater) << c.what;
        EXPECT_EQ(m->links().statusMonitor->hibernateTimerActive(), c.outOfWater) << c.what;
        EXPECT_EQ(depths, c.depthAnnouncements) << c.what;
        EXPECT_EQ(gauge.count(), c.depthAnnouncements) << c.what;
        EXPECT_EQ(m->typeId(), 15) << c.what;
        if (c.depthAnnouncements) {
            EXPECT_NEAR(depth, 19.7, 0.05) << c.what;
            // The speeds of sound at the sonar's depth and temperature replace the defaults.
            EXPECT_NE(m->freshWaterSos(), 1450.0f);
            EXPECT_GT(m->seaWaterSos(), m->freshWaterSos());
        }
    }
}

TEST(LumoraModelStatus, ARecordOfAnotherModelOfTheSameSonarChangesTheModelsType)
{
    const auto m = sonar();
    QSignalSpy typeChanged(m.get(), &DeviceBase::deviceTypeChanged);
    Record r;
    r.code = 30;   // the sonar reports itself as a type-14 head
    m->onSetLumoraStatus(r.bytes());
    EXPECT_EQ(m->typeId(), 14);
    EXPECT_EQ(typeChanged.count(), 1);
}

TEST(LumoraModelStatus, InDisplayBroadcastTheHostAdapterTheSonarReportsToIsFoundAmongTheControllersEntries)
{
    devicestest::ScopedRunMode broadcast(app::RunMode::displayBroadcast, true);
    const auto m = sonar();
    m->onEthPortsUpdated({QStringLiteral("eth0 10.0.1.7"), QStringLiteral("eth1 10.0.1.5")});
    m->getStatus().setTransmitting(true);
    ASSERT_TRUE(m->getStatus().isTransmitting());
    QSignalSpy adapter(m.get(), &DeviceLumora::hostIpAddressChanged);
    Record r;
    r.hostIpAddress = 0x0A000105;
    m->onSetLumoraStatus(r.bytes());
    ASSERT_EQ(adapter.count(), 1);
    EXPECT_EQ(adapter.at(0).at(0).toString(), "eth1 10.0.1.5");
    m->onSetLumoraStatus(r.bytes());   // already the adapter in use
    EXPECT_EQ(adapter.count(), 1);
    r.hostIpAddress = 0x0A000109;      // listed nowhere
    m->onSetLumoraStatus(r.bytes());
    EXPECT_EQ(adapter.count(), 1);
}

// Untethered, a sonar back in the water switches transmission on again,
// unless the diver used the RECORD item since: the diver then decides.
TEST(LumoraModelStatus, TheDiversRecordItemKeepsASonarBackInTheWaterFromResuming)
{
    devicestest::ScopedRunMode untethered(app::RunMode::untethered, true);
    for (const bool recordItemUsed : {false, true}) {
        SCOPED_TRACE(recordItemUsed);
        const auto m = sonar();
        if (recordItemUsed) {
            for (int i = 0; i < 3; ++i)
                m->onDiverButtonPressed(console::DiverButton1);   // RANGE, GAIN, RECORD
            m->onDiverButtonPressed(console::DiverButton3);       // minus: stop
        }
        m->onSetLumoraStatus(Record().bytes());
        EXPECT_EQ(m->getStatus().isTransmitting(), !recordItemUsed);
    }
}
