// What the program hands the model beside its node: the vertical mounting an
// attached compass reports in the minified modes, the end of a replay frame
// for a sonar controlled from elsewhere, recording on an untethered sonar's
// return to the water, and the text-only depth of the minified modes.
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace gui;
using devicestest::ScopedRunMode;

namespace programhooks {

// The same number goes to the model and into the status records, so that the two agree on which
// sonar is meant.
constexpr std::uint16_t kSonarId = 9;

// A fixed adapter replaces those of the machine running the tests, so the outcome does not depend
// on its network.
struct OneAdapter : gui::lumora::HostAdapters {
    std::vector<gui::lumora::HostAdapterAddress> addresses() override { return {{0x0A000105, 0xFFFFFF00, false}}; }
};

std::shared_ptr<DeviceLumora> sonar(int type)
{
    auto m = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(type));
    m->setDeviceID(kSonarId);
    m->links().setHostAdapters(std::make_unique<OneAdapter>());
    return m;
}

// The record is built as raw bytes: the firmware at 0, the signed status code at 5 and the sonar's
// id at 6. What is not set here stays zero.
VQF::LumoraStatusRecord statusRecord(std::int8_t code, std::uint16_t firmware = 0)
{
    unsigned char b[232] = {};
    b[5] = static_cast<unsigned char>(code);
    std::memcpy(b, &firmware, 2);
    std::memcpy(b + 6, &kSonarId, 2);
    const double unread = 65535.0;
    // The doubles begin at byte 9, which is not aligned for them, so they are copied in. Numbers
    // 13 and 14 land at bytes 113 and 121.
    std::memcpy(b + 9 + 8 * 13, &unread, 8);
    std::memcpy(b + 9 + 8 * 14, &unread, 8);
    VQF::LumoraStatusRecord record;
    // If the structure changes size, the build stops here, before the copy could overrun it or
    // leave part of it unset.
    static_assert(sizeof record == sizeof b, "status record size");
    std::memcpy(static_cast<void*>(&record), b, sizeof b);
    return record;
}

// A match anywhere among the calls is enough, so other properties may be announced before or after
// it. The spied signal must carry the key first and the value second.
bool announced(const QSignalSpy& spy, int key, const QVariant& value)
{
    for (const QList<QVariant>& call : spy)
        if (call.at(0).toInt() == key && call.at(1) == value)
            return true;
    return false;
}

} // namespace programhooks

using namespace programhooks;

TEST(LumoraModelProgramHooks, InTheMinifiedModesTheCompassesVerticalMountingTurnsTheSonarQuietly)
{
    ScopedRunMode surface(app::RunMode::surface, true);
    const auto m = sonar(15);
    QSignalSpy moved(&m->devicePosition(), &DevicePosition::DevicePositionChanged);
    QSignalSpy headings(m.get(), &DeviceLumora::processCompassRec);
    struct Case {
        std::uint32_t flags;
        double before;
        double after;
    };
    // Bit 22 mounts it at 90, bit 25 at -90, neither level; 89.8 is close enough to 90, 0.2 not to 0.
    for (const Case c : {Case {1u << 22, 0.0, 90.0}, Case {1u << 22, 89.8, 89.8}, Case {1u << 25, 90.0, -90.0},
                         Case {0u, -90.0, 0.0}, Case {0u, 0.2, 0.0}}) {
        // The starting heading is set quietly so that the spy on moves can only count what the
        // compass record causes.
        m->setMountingHeadingQuietly(c.before);
        VQF::CompassDataRecord record;
        record.statusFlags = c.flags | 0x1;
        m->onSetCompassRecord(record);
        // In the last case 0.2 still goes to 0, although the same distance from 90 is left alone
        // in the second: the tolerance does not apply to the level mounting.
        EXPECT_DOUBLE_EQ(m->devicePosition().heading(), c.after) << c.flags << " from " << c.before;
    }
    // Each of the five records is passed on, including the one that leaves the mounting as it was.
    EXPECT_EQ(headings.count(), 5);
    EXPECT_EQ(moved.count(), 0) << "a snap is not announced as a move";
}

TEST(LumoraModelProgramHooks, OutsideTheMinifiedModesTheCompassLeavesTheMountingAlone)
{
    const auto m = sonar(15);
    m->onSetHeadingSource("Compass");
    VQF::CompassDataRecord record;
    // With surface mode on, bit 22 turned the sonar to 90. Here the heading has to stay at 0 even
    // with the compass chosen as heading source.
    record.statusFlags = (1u << 22) | 0x1;
    m->onSetCompassRecord(record);
    EXPECT_DOUBLE_EQ(m->devicePosition().heading(), 0.0);
}

TEST(LumoraModelProgramHooks, AReplayedFrameMakesASonarReportingToAnotherHostPassive)
{
    const auto m = sonar(16);
    m->onSetLumoraStatus(statusRecord(33, 0x2030));
    // This is the baseline. The record sent after the frame is identical, so only the replayed
    // frame can account for the change to passive.
    ASSERT_FALSE(m->isPassive());
    m->onSetReplayFrame(5);
    EXPECT_EQ(m->replayFrameIndex(), 5);
    m->onSetLumoraStatus(statusRecord(33, 0x2030));
    EXPECT_TRUE(m->isPassive());
}

TEST(LumoraModelProgramHooks, AnUntetheredSonarBackInTheWaterRecordsOnce)
{
    ScopedRunMode untethered(app::RunMode::untethered, true);
    int started = 0;
    // The starter is static and so shared by all models, and it refers to a local counter.
    DeviceLumora::setRecordingStarter([&started] { ++started; });
    const auto m = sonar(15);
    m->onSetLumoraStatus(statusRecord(31));
    // The repeated status must not start a second recording, since the sonar was already back in
    // the water.
    m->onSetLumoraStatus(statusRecord(31));
    // The starter is emptied before the counter goes out of scope, or a later test could call it
    // with a dangling reference.
    DeviceLumora::setRecordingStarter({});
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(m->getStatus().isTransmitting());
}

TEST(LumoraModelProgramHooks, TheMinifiedModesShowTheDepthAsTextWhenTheConfigurationGoesOut)
{
    for (const app::RunMode mode : {app::RunMode::surface, app::RunMode::untethered}) {
        // The mode is declared before the model, so it is in force when the model is made and
        // outlasts it.
        ScopedRunMode on(mode, true);
        const auto m = sonar(15);
        // Attached only now, the spy counts what applyConfiguration announces and nothing from
        // construction.
        QSignalSpy keys(m.get(), &DeviceBase::propertyChanged);
        m->applyConfiguration();
        EXPECT_TRUE(announced(keys, 93, true)) << int(mode);
        EXPECT_TRUE(m->depthAsTextOnly());
    }
    // The loop's modes have ended with its scope, so this model is the counterexample: the same
    // call must not announce key 93 as true.
    const auto standard = sonar(15);
    QSignalSpy keys(standard.get(), &DeviceBase::propertyChanged);
    standard->applyConfiguration();
    EXPECT_FALSE(announced(keys, 93, true));
}

TEST(LumoraModelProgramHooks, TheMinifiedLayoutsStartWithoutTheCompassOverlay)
{
    for (const bool minified : {true, false}) {
        ScopedRunMode surface(app::RunMode::surface, minified);
        const auto m = sonar(15);
        QSignalSpy keys(m.get(), &DeviceBase::propertyChanged);
        m->onConnectedToNode();
        // The expected result is the mode itself: key 96 must be announced as false in the
        // minified layout, and must not be announced so in the standard one.
        EXPECT_EQ(announced(keys, 96, false), minified);
    }
}
