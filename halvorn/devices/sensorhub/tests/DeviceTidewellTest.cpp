// The hub's model: what it keeps of the hub's replies, when it asks for the
// configuration, the firmware versions and alert, and its status timer.
#include "HubFixture.h"
#include "ManualTimers.h"
#include "ScopedRunMode.h"

#include "framework/base/DeviceAlerts.h"

#include <boost/property_tree/ptree.hpp>

#include <QSignalSpy>

using namespace gui;
using namespace gui::sensorhub;
using namespace hubtest;

namespace {

// Tests the device without a panel: replies are delivered through the fixture, and the outcome is
// read from the device's state, its signals and the recorded requests.
class HubModel : public HubFixture {
protected:
    // Counts only configuration queries, so other requests sent in the same step do not disturb
    // the result.
    int queries() const
    {
        int n = 0;
        for (const SentRequest& r : requests)
            n += r.request.code == QueryUserConfig;
        return n;
    }
    // The first byte alone decides whether the device accepts the block as valid: 0xFF does, 0x00
    // does not. The rest is the default block.
    void deliverConfig(std::uint8_t marker)
    {
        TidewellUserCfg config;
        config.bytes[0] = marker;
        deliverReply(configReply(config));
    }
};

TEST_F(HubModel, ConfigurationIsQueriedUntilAValidBlockArrives)
{
    // The steps share one device and build on each other, so their order is part of the test.
    // `before` prepares the state, and `queries` is what the following alive status alone should
    // cause.
    struct Step {
        const char* name;
        std::function<void()> before;
        std::uint8_t flags;
        int queries;
    };
    const std::vector<Step> steps = {
        {"request bit before any configuration", [] {}, 0x80, 1},
        {"no request bit", [] {}, 0x7F, 0},
        {"after a block marked 0xFF", [this] { deliverConfig(0xFF); }, 0x80, 0},
        {"after a block marked 0x00, first status", [this] { deliverConfig(0x00); }, 0x80, 1},
        {"after a block marked 0x00, next status", [] {}, 0x80, 1},
        {"after a valid block and loading settings", [this] {
             // Loading settings makes even a valid block count as not yet received, so the next
             // request bit leads to a query again.
             deliverConfig(0xFF);
             device->loadSettings(boost::property_tree::ptree());
         },
         0x80, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.before();
        // Cleared after the preparation, so anything sent while handling the block or the settings
        // is not counted.
        requests.clear();
        deliverAlive(step.flags);
        EXPECT_EQ(queries(), step.queries);
    }
}

TEST_F(HubModel, VersionReplyOfAnotherUnitIsReportedButNotKept)
{
    QSignalSpy lines(device.get(), &DeviceTidewell::displayDiagnosticsString);
    QSignalSpy info(device.get(), &DeviceTidewell::processTidewellVersionInfo);
    // Node 253 is not the hub's own address, 252. The reply is still signalled and logged, and it
    // counts as received traffic, but the hub's version stays unset.
    deliverReply(versionReply(4, 253));
    EXPECT_FALSE(device->hasVersion());
    EXPECT_EQ(info.count(), 1);
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines[0][0].toString(), "<< Version Reply, Node = 253");
    EXPECT_TRUE(device->getStatus().isReceiving());

    deliverReply(versionReply(4));
    EXPECT_TRUE(device->hasVersion());
    EXPECT_EQ(device->version().programVersion(), 4);
    EXPECT_EQ(lines[1][0].toString(), "<< Version Reply, Node = 252");
}

TEST_F(HubModel, FirmwareVersionsFollowTheProgramVersion)
{
    using Components = std::map<int, FirmwareVersion>;
    struct Case {
        const char* name;
        std::uint8_t program;
        Components afterConfig;
    };
    // The version, size and checksum expected from the version reply when the program version is
    // 0.
    const FirmwareVersion program0(0, 0x12345678, 0xABCD);
    const Case cases[] = {
        {"program version 0: the configuration reply updates them", 0, {{3, program0}}},
        {"program version 5: only the FPGA reply does", 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device and node per case, since components recorded in the first case would
        // otherwise still be there in the second.
        device = makeDevice(TypeVcx5);
        node = std::make_unique<DeviceTidewellNode>(device, kNode);
        node->attach();
        deliverReply(versionReply(c.program));
        deliverConfig(0xFF);
        EXPECT_EQ(device->firmware().components(), c.afterConfig);
        deliverReply(fpgaReply(2, 7, 0x1234));
        // Key 3 holds the program and key 5 the FPGA. The FPGA reply has no size, so that field is
        // 0, and its bracketed value 2 is not recorded.
        const Components all = {{3, FirmwareVersion(c.program, 0x12345678, 0xABCD)}, {5, FirmwareVersion(7, 0, 0x1234)}};
        EXPECT_EQ(device->firmware().components(), all);
        EXPECT_EQ(device->firmware().deviceType, TypeVcx5);
    }
}

TEST_F(HubModel, FpgaReplyWithoutAVersionReplyRecordsNothing)
{
    QSignalSpy info(device.get(), &DeviceTidewell::processTidewellFpgaVersionInfo);
    // The reply is kept and signalled even so; only recording the firmware components waits for a
    // program version.
    deliverReply(fpgaReply(2, 7, 0x1234));
    EXPECT_TRUE(device->hasFpgaVersion());
    EXPECT_EQ(info.count(), 1);
    EXPECT_TRUE(device->firmware().components().empty());
}

TEST_F(HubModel, UpdateAlertIsRaisedOnlyForADeviceThatCanBeControlled)
{
    for (bool replay : {false, true}) {
        SCOPED_TRACE(replay ? "in replay" : "live");
        device = makeDevice(TypeTidewell);
        device->setReplayMode(replay);
        node = std::make_unique<DeviceTidewellNode>(device, kNode);
        node->attach();
        deliverReply(versionReply(5));
        // Makes the next check report an update whatever the registry holds. The check uses the
        // flag up, which is why it is false afterwards in both modes.
        device->firmware().forceCheck = true;
        deliverReply(fpgaReply(2, 7, 0x1234));
        EXPECT_EQ(device->firmware().components().size(), 2u);
        // Both modes record the two components; only the live device raises the alert.
        EXPECT_EQ(device->getStatus().alerts().hasAlert(alert::FirmwareUpdate), !replay);
        EXPECT_FALSE(device->firmware().forceCheck);

        // Nothing newer in the registry: the next check clears the alert.
        deliverReply(fpgaReply(2, 7, 0x1234));
        EXPECT_FALSE(device->getStatus().alerts().hasAlert(alert::FirmwareUpdate));
    }
}

TEST_F(HubModel, AliveStatusRestartsTheStatusTimerWhoseExpiryMarksALostHubBusy)
{
    // The manual clock has to exist before the device is made, so that the device's timer runs on
    // it.
    devicestest::ManualTimers timers;
    device = makeDevice(TypeTidewell);
    node = std::make_unique<DeviceTidewellNode>(device, kNode);
    node->attach();
    QSignalSpy changed(device.get(), &DeviceTidewell::tidewellStatusChanged);
    QSignalSpy lines(device.get(), &DeviceTidewell::displayDiagnosticsString);

    deliverAlive(0);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines[0][0].toString(), " << V4 Alive Status Message");
    EXPECT_TRUE(device->getStatus().isAlive());
    EXPECT_FALSE(device->getStatus().isBusy());
    EXPECT_TRUE(device->statusTimerActive());

    // The second alive status restarts the five-second timer at 4000, moving its expiry from 5000
    // to 9000. Advancing by 4999 reaches 8999, still not busy, and one more millisecond fires it.
    timers.advance(4000);
    deliverAlive(0);
    // The hub is lost before the expiry, and losing it does not mark it busy; the timer does that
    // later.
    deliver(2, statusMessage(29, static_cast<std::uint16_t>(device->getDeviceID()), 0));
    EXPECT_FALSE(device->getStatus().isAlive());
    timers.advance(4999);
    EXPECT_FALSE(device->getStatus().isBusy());   // restarted at 4000
    timers.advance(1);
    EXPECT_FALSE(device->statusTimerActive());
    EXPECT_TRUE(device->getStatus().isBusy());
}

TEST_F(HubModel, RebootMarksTheHubBusy)
{
    QSignalSpy reboot(device.get(), &DeviceTidewell::rebootTidewell);
    // One call has three effects: the signal, the busy mark and a single reboot request to the
    // hub.
    device->onRebootTidewell();
    EXPECT_EQ(reboot.count(), 1);
    EXPECT_TRUE(device->getStatus().isBusy());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request.code, Reboot);
}

TEST_F(HubModel, PortsAndCalibrationArePassedOn)
{
    QSignalSpy ports(device.get(), &DeviceTidewell::portsUpdated);
    device->onPortsUpdated({"COM1", "COM4"});
    EXPECT_EQ(device->ports(), QStringList({"COM1", "COM4"}));
    ASSERT_EQ(ports.count(), 1);
    EXPECT_EQ(ports[0][0].toStringList(), QStringList({"COM1", "COM4"}));

    QByteArray seen;
    // The signal hands over a pointer to the record, so the handler takes the bytes out while the
    // call is running.
    QObject::connect(device.get(), &DeviceTidewell::processTidewellFpgaCalibrationMsg,
                     [&seen](const FpgaCalibrationMsg* m) { seen = m->bytes; });
    const Bytes calibration = reply(63, 12);
    deliverReply(calibration);
    EXPECT_EQ(seen, QByteArray(reinterpret_cast<const char*>(calibration.data()), 12));
}

TEST_F(HubModel, DestructionTellsTheNode)
{
    bool closed = false;
    QObject::connect(device.get(), &DeviceTidewell::closeDevice, [&closed] { closed = true; });
    // The node was built on the device, so it is released first; resetting the device can then run
    // the destructor that emits the signal.
    node.reset();
    device.reset();
    EXPECT_TRUE(closed);
}

} // namespace
