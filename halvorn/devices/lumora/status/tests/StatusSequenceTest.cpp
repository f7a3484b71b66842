/*
 * Drives the status monitor with whole records and checks what it does to the device status, its
 * alerts and the host. A test typically starts from a good record, changes a few fields and sends
 * it; the monitor reads host, adapters and run modes through the fixture, so setting a field there
 * changes the situation for the next send. The monitor keeps state between records, which makes
 * the order of sends part of a test. Time is moved by advancing manual timers.
 */
#include "FakeStatusHost.h"
#include "StatusRecordBytes.h"

#include "devices/lumora/status/LumoraStatusMonitor.h"

#include "framework/base/DeviceStatus.h"
#include "framework/base/tests/ManualTimers.h"

#include <gtest/gtest.h>

using namespace gui::lumora;
using lumoratest::StatusRecordBytes;
using lumoratest::word;

namespace {

// In milliseconds, so 20 * kMinute is the twenty minutes of the standby timer.
constexpr long long kMinute = 60 * 1000;

class StatusSequence : public ::testing::Test {
protected:
    StatusSequence()
    {
        adapters.list = {{0x7F000001, 0xFF000000, true}, {0x0A00010A, 0xFFFF0000, false}};
        // The callback returns the modes as they are when it is called, so a test can change them
        // between two records.
        monitor.setRunModes([this] { return modes; });
    }

    // In the water, reporting to this computer, on a host subnet.
    StatusRecordBytes record() const
    {
        StatusRecordBytes r;
        // Diagnostic 5 has to be non-zero: a record with 0 there counts as not yet filled, and its
        // subnet is not judged. Id 3 and code 33 agree with the fake host's id 3 and type 16.
        r.deviceId(3).sonarType(33).versions(0x2000, 0x2000).diagnostic(5, 40.0);
        r.sonarAddress(word(10, 0, 5, 5), word(255, 255, 0, 0)).hostAddress(word(10, 0, 1, 10));
        return r;
    }
    // A true result does not mean that the record was applied: one from another sonar also passes
    // here. A failed ASSERT leaves just this helper, and the calling test goes on.
    void send(const StatusRecordBytes& r) { ASSERT_TRUE(monitor.onSetLumoraStatus(r.bytes.data(), r.bytes.size())); }
    bool alert(int id) const { return status.alerts().hasAlert(id); }

    devicestest::ManualTimers timers;
    lumoratest::FakeStatusHost host;
    lumoratest::FakeAdapters adapters;
    gui::DeviceStatus status;
    LumoraRunModes modes;
    // Declared last, so that it is built after the host, status and adapters it is handed and
    // destroyed before them.
    LumoraStatusMonitor monitor {host, status, adapters};
};

} // namespace

TEST_F(StatusSequence, TwentyMinutesOutOfWaterPutsTheSonarInStandby)
{
    host.oowOverride = true;
    send(record().faultFlags(2));
    EXPECT_TRUE(alert(alertid::OutOfWater));
    EXPECT_TRUE(monitor.hibernateTimerActive());

    // Further records while out of water do not restart the timer.
    timers.advance(10 * kMinute);
    // Sent at 10 minutes, with the other out-of-water bit. A restarted timer would fire at 30
    // minutes instead of 20, and the check one millisecond after the quiet one would fail.
    send(record().faultFlags(4));
    timers.advance(10 * kMinute - 1);
    EXPECT_FALSE(alert(alertid::OutOfWaterStandby));
    EXPECT_TRUE(host.overrideAnnouncements.empty());

    timers.advance(1);
    EXPECT_TRUE(alert(alertid::OutOfWaterStandby));
    // Standby announces the override as off, while the fake itself still reports it as on.
    EXPECT_EQ(host.overrideAnnouncements, std::vector<bool> {false});

    // Back in the water: standby ends and the override is announced again.
    send(record());
    EXPECT_FALSE(alert(alertid::OutOfWater));
    EXPECT_FALSE(alert(alertid::OutOfWaterStandby));
    EXPECT_FALSE(monitor.hibernateTimerActive());
    EXPECT_EQ(host.overrideAnnouncements, (std::vector<bool> {false, true}));
}

TEST_F(StatusSequence, GoingOnlineEndsStandby)
{
    send(record().faultFlags(2));
    timers.advance(20 * kMinute);
    ASSERT_TRUE(alert(alertid::OutOfWaterStandby));
    // Going offline leaves standby as it is; the alert ends with the change to online.
    monitor.onOnline(false);
    EXPECT_TRUE(alert(alertid::OutOfWaterStandby));
    monitor.onOnline(true);
    EXPECT_FALSE(alert(alertid::OutOfWaterStandby));
    EXPECT_FALSE(monitor.hibernateTimerActive());
}

TEST_F(StatusSequence, TransmitOverrideOutOfWaterWarnsAndStartsNoTimer)
{
    host.txOverride = true;
    send(record().faultFlags(2));
    EXPECT_TRUE(alert(alertid::OutOfWater));
    EXPECT_TRUE(alert(alertid::TransmittingOutOfWater));
    EXPECT_FALSE(monitor.hibernateTimerActive());
    // Well past the twenty minutes, to show that no standby follows.
    timers.advance(30 * kMinute);
    EXPECT_FALSE(alert(alertid::OutOfWaterStandby));

    send(record());
    EXPECT_FALSE(alert(alertid::OutOfWater));
    EXPECT_FALSE(alert(alertid::TransmittingOutOfWater));
}

TEST_F(StatusSequence, ASectorSlaveOutOfWaterRaisesNothing)
{
    host.slave = true;
    // 6 sets both out-of-water bits, 2 and 4, either of which raises the alert on a sonar that is
    // not a slave.
    send(record().faultFlags(6));
    EXPECT_FALSE(alert(alertid::OutOfWater));
    EXPECT_FALSE(monitor.hibernateTimerActive());
}

TEST_F(StatusSequence, ARecordOfAnotherSonarIsKeptButChangesNothing)
{
    // The fake host has id 3. The overheat bit is set as well, so an alert would appear if the
    // record were applied.
    send(record().deviceId(4).faultFlags(1));
    ASSERT_TRUE(monitor.lastStatus());
    EXPECT_EQ(monitor.lastStatus()->deviceId, 4);
    EXPECT_FALSE(status.isAlive());
    EXPECT_FALSE(alert(alertid::Overheated));
    EXPECT_EQ(host.statusChanges, 0);
    EXPECT_TRUE(host.firmware.empty());
}

TEST_F(StatusSequence, AShortRecordIsRefused)
{
    const StatusRecordBytes r = record();
    // 100 bytes are fewer than the fields need, so nothing is stored and the sonar is not marked
    // alive.
    EXPECT_FALSE(monitor.onSetLumoraStatus(r.bytes.data(), 100));
    EXPECT_FALSE(monitor.lastStatus());
    EXPECT_FALSE(status.isAlive());
}

TEST_F(StatusSequence, AcceptedRecordMarksAliveAndTracksTypeAndFirmware)
{
    // Differs from the 41 that code 29 maps to, so the first record forces a type change.
    host.type = 0;
    send(record().sonarType(29).versions(0x2021, 0x2013).put<std::uint32_t>(195, 2).faultFlags(1));
    EXPECT_TRUE(status.isAlive());
    EXPECT_EQ(host.statusChanges, 1);
    EXPECT_EQ(host.typeChanges, std::vector<int> {41});
    EXPECT_TRUE(alert(alertid::Overheated));
    ASSERT_EQ(host.firmware.size(), 1u);
    EXPECT_EQ(host.firmware[0].modelTypeId, 41);
    EXPECT_EQ(host.firmware[0].firmwareVersion, 0x2021);
    EXPECT_EQ(host.firmware[0].secondFirmwareVersion, 0x2013);
    EXPECT_TRUE(host.firmware[0].bootloader);
    EXPECT_STREQ(host.firmware[0].versionFormat, "BF:%1% DA:%2%");
    ASSERT_EQ(host.gains.size(), 1u);
    // The second version 0x2013 is one below what the newer curves need, so the older set is
    // expected.
    EXPECT_EQ(host.gains[0][1], (GainCurve {12, 18, 36, 95}));

    // Gain defaults are set once per model, whatever later records say.
    send(record().sonarType(29).versions(0x2030, 0x2030));
    EXPECT_EQ(host.gains.size(), 1u);
    EXPECT_FALSE(alert(alertid::Overheated));
    EXPECT_EQ(host.typeChanges.size(), 1u);
    EXPECT_STREQ(host.firmware.back().versionFormat, "BF:%1% DA:%2%");
    send(record().sonarType(0));
    EXPECT_STREQ(host.firmware.back().versionFormat, "%1%");
}

TEST_F(StatusSequence, ControllingHostAndSubnet)
{
    struct Case {
        const char* what;
        std::uint32_t host;
        std::uint32_t sonar;
        std::uint32_t mask;
        bool elsewhere;
        bool mismatch;
    };
    const Case cases[] = {
        {"reports to this computer", word(10, 0, 1, 10), word(10, 0, 5, 5), word(255, 255, 0, 0), false, false},
        {"reports to nobody", 0, word(10, 0, 5, 5), word(255, 255, 0, 0), false, false},
        {"reports to another computer", word(10, 0, 1, 11), word(10, 0, 5, 5), word(255, 255, 0, 0), true, false},
        {"outside every host subnet", 0, word(10, 1, 5, 5), word(255, 255, 0, 0), false, true},
        {"loopback sonar", 0, word(127, 0, 0, 2), word(255, 255, 255, 0), false, false},
    };
    for (const Case& c : cases) {
        gui::DeviceStatus fresh;
        // Each row gets its own status and monitor, so no alert carries over from the row before.
        LumoraStatusMonitor m(host, fresh, adapters);
        m.setRunModes([this] { return modes; });
        m.onSetLumoraStatus(record().hostAddress(c.host).sonarAddress(c.sonar, c.mask).fields());
        EXPECT_EQ(fresh.alerts().hasAlert(alertid::ControlledElsewhere), c.elsewhere) << c.what;
        EXPECT_EQ(fresh.alerts().hasAlert(alertid::SubnetMismatch), c.mismatch) << c.what;
        // Transmission is inhibited exactly when one of the two alerts applies.
        EXPECT_EQ(fresh.isTransmitInhibited(), c.elsewhere || c.mismatch) << c.what;
    }
}

TEST_F(StatusSequence, TheSubnetMessageIsShownOnceAndNeverInMinifiedModes)
{
    const StatusRecordBytes outside = record().hostAddress(0).sonarAddress(word(10, 1, 5, 5), word(255, 255, 0, 0));
    send(outside);
    // The same state again: the message must not be repeated for each record.
    send(outside);
    EXPECT_EQ(host.subnetMessages, 1);
    send(record());
    EXPECT_FALSE(alert(alertid::SubnetMismatch));
    EXPECT_FALSE(status.isTransmitInhibited());

    // Minified mode holds back the message but not the alert, so the count stays at 1 although the
    // alert is raised anew.
    modes.minified = true;
    send(outside);
    EXPECT_TRUE(alert(alertid::SubnetMismatch));
    EXPECT_EQ(host.subnetMessages, 1);
}

TEST_F(StatusSequence, SubnetIsNotJudgedBeforeTheRecordIsFilledOrWithoutAdapters)
{
    StatusRecordBytes outside = record().hostAddress(0).sonarAddress(word(10, 1, 5, 5), word(255, 255, 0, 0));
    // diagnostic() changes outside itself, so the second half builds a new record, with diagnostic
    // 5 back at 40.
    send(outside.diagnostic(5, 0.0));
    EXPECT_FALSE(alert(alertid::SubnetMismatch));

    // With no adapter listed there is no host subnet to compare with.
    adapters.list.clear();
    send(record().hostAddress(0).sonarAddress(word(10, 1, 5, 5), word(255, 255, 0, 0)));
    EXPECT_FALSE(alert(alertid::SubnetMismatch));
}

TEST_F(StatusSequence, SerialLinkSetsConnectionTypeAndPortName)
{
    host.serial = true;
    host.comPorts[3] = QStringLiteral("/dev/ttyUSB0");
    // The bits 0x0C00 pick the connection type and the low byte the port: 0x4803 holds 0x0800 and
    // port 3, which gives type 1 and the name stored for 3.
    send(record().linkStatus(0x4803));
    EXPECT_EQ(monitor.connectionType(), 1);
    EXPECT_EQ(host.portChanges, std::vector<QString> {QStringLiteral("/dev/ttyUSB0")});

    send(record().linkStatus(0x0C07));
    EXPECT_EQ(monitor.connectionType(), 2);
    EXPECT_EQ(host.portChanges.size(), 1u);   // a port is already chosen

    host.link.comPortName = QStringLiteral("None");
    // A port named "None" counts as not chosen, so the number is looked up again. 9 has no entry
    // in comPorts, and "None" is announced.
    send(record().linkStatus(0x0809));
    EXPECT_EQ(host.portChanges.back(), QStringLiteral("None"));

    // 0x0400 is neither 0x0800 nor 0x0C00 and gives type 0.
    send(record().linkStatus(0x0400));
    EXPECT_EQ(monitor.connectionType(), 0);
}

TEST_F(StatusSequence, BusyFollowsNegotiationWhileAlive)
{
    host.linkState = true;
    send(record().linkStatus(0x1000));
    EXPECT_TRUE(status.isBusy());
    // 0x0009 and 0x0001 differ in bit 0x0008 alone, and that bit is enough to stay busy.
    send(record().linkStatus(0x0009));
    EXPECT_TRUE(status.isBusy());
    send(record().linkStatus(0x0001));
    EXPECT_FALSE(status.isBusy());
}

TEST_F(StatusSequence, ASonarControlledElsewhereTurnsPassive)
{
    send(record().versions(0x2026, 0x2000).hostAddress(word(10, 0, 1, 99)).put<std::uint8_t>(4, 0x04));
    EXPECT_EQ(host.passiveChanges, std::vector<bool> {true});
    EXPECT_EQ(host.pingBroadcasts, std::vector<bool> {true});
    EXPECT_TRUE(monitor.pingBroadcast());

    // The record reports to this computer again and lacks the ping broadcast bit, so both states
    // are taken back.
    send(record().versions(0x2026, 0x2000));
    EXPECT_EQ(host.passiveChanges, (std::vector<bool> {true, false}));
    EXPECT_EQ(host.pingBroadcasts.back(), false);

    // Older firmware or another type: never passive.
    send(record().versions(0x2025, 0x2000).hostAddress(word(10, 0, 1, 99)));
    EXPECT_EQ(host.passiveChanges.size(), 2u);
}

TEST_F(StatusSequence, FirmwareUpdateNeededWhenNotPassive)
{
    host.updateAvailable = true;
    // An update is on offer both times; the second version of 0 is what holds the need back.
    send(record().versions(0x2000, 0));
    EXPECT_FALSE(status.isFirmwareUpdateNeeded());   // type 16 with one processor
    send(record().versions(0x2000, 0x2000));
    EXPECT_TRUE(status.isFirmwareUpdateNeeded());
}

TEST_F(StatusSequence, PressureSensorReadings)
{
    // The pressure word 65535 means no reading and gives depth 0, while the temperature word 4000
    // still gives 20 degrees.
    send(record().headFlags(2).diagnostic(13, 4000.0).diagnostic(14, 65535.0));
    ASSERT_EQ(host.readings.size(), 1u);
    EXPECT_EQ(host.readings[0].depth, 0.0);
    EXPECT_DOUBLE_EQ(host.readings[0].temperature, 20.0);
    EXPECT_GT(host.readings[0].seaWaterSos, host.readings[0].freshWaterSos);

    // A 360-degree group's slave head numbers itself with the same bit.
    send(record().sonarType(28).headFlags(2).diagnostic(13, 4000.0));
    EXPECT_EQ(host.readings.size(), 1u);
}

TEST_F(StatusSequence, UntetheredSonarResumesOnceBackInTheWater)
{
    modes.untethered = true;
    modes.minified = true;
    send(record().faultFlags(2));
    EXPECT_EQ(host.resumes, 0);
    send(record());
    // Two records in the water must lead to one resume, not one per record.
    send(record());
    EXPECT_EQ(host.resumes, 1);
}

TEST_F(StatusSequence, DisplayBroadcastFollowsTheSonarAddressAndHostAdapter)
{
    modes.displayBroadcast = true;
    // Transmitting is a premise of this test, so the ASSERT below confirms that the status really
    // took it.
    status.setTransmitStatusMode(true);
    status.setTransmitting(true);
    ASSERT_TRUE(status.isTransmitting());
    host.adapters = QStringList {QStringLiteral("eth0 10.0.1.5"), QStringLiteral("eth1 10.0.1.10")};
    send(record());
    EXPECT_TRUE(host.addressChanges.empty());   // the first address is taken silently
    EXPECT_EQ(host.hostChanges, std::vector<QString> {QStringLiteral("eth1 10.0.1.10")});

    send(record().sonarAddress(word(10, 0, 5, 6), word(255, 255, 0, 0)));
    ASSERT_EQ(host.addressChanges.size(), 1u);
    EXPECT_EQ(host.addressChanges[0].address, word(10, 0, 5, 6));
    EXPECT_TRUE(host.addressChanges[0].connectOnly);

    // Another network: not followed.
    send(record().sonarAddress(word(10, 0, 6, 6), word(255, 255, 0, 0)));
    EXPECT_EQ(host.addressChanges.size(), 1u);
    EXPECT_EQ(host.hostChanges.size(), 1u);
}

TEST_F(StatusSequence, RequestedSonarAddresses)
{
    send(record());
    // The address the sonar already has: nothing is sent.
    EXPECT_FALSE(monitor.onSetSonarIpAddress(word(10, 0, 5, 5), word(255, 255, 0, 0), false));
    // Same subnet part and last octet as the host's 10.0.1.10/16.
    EXPECT_FALSE(monitor.onSetSonarIpAddress(word(10, 0, 2, 10), word(255, 255, 0, 0), false));
    EXPECT_EQ(host.invalidAddresses, std::vector<QString> {QStringLiteral("10.0.2.10")});
    EXPECT_TRUE(host.addressChanges.empty());

    // Ending in 11 avoids the clash, and the false argument arrives at the host as connectOnly.
    EXPECT_TRUE(monitor.onSetSonarIpAddress(word(10, 0, 2, 11), word(255, 255, 0, 0), false));
    ASSERT_EQ(host.addressChanges.size(), 1u);
    EXPECT_EQ(host.addressChanges[0].address, word(10, 0, 2, 11));
    EXPECT_FALSE(host.addressChanges[0].connectOnly);

    // Without a list of adapters the address cannot be checked: not sent.
    adapters.list.clear();
    EXPECT_FALSE(monitor.onSetSonarIpAddress(word(10, 0, 2, 12), word(255, 255, 0, 0), false));
    EXPECT_EQ(host.addressChanges.size(), 1u);

    // Minified modes refuse without a message.
    adapters.list = {{0x0A00010A, 0xFFFF0000, false}};
    modes.minified = true;
    EXPECT_FALSE(monitor.onSetSonarIpAddress(word(10, 0, 3, 10), word(255, 255, 0, 0), false));
    EXPECT_EQ(host.invalidAddresses.size(), 1u);
}
