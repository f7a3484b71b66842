// The positioning model through its node: the status line built from ping
// notices, fixes and interrogation status; the alive report and its time-out
// on the test's clock; the diver alarm rules; replies, sources, outputs, the
// unit selection and the trail-point warning.
#include "NavFixture.h"

#include "application/settings/StoreWrites.h"
#include "application/threading/DiskWork.h"
#include "devices/positioning/model/OutputPortPlan.h"

#include <boost/property_tree/ptree.hpp>

#include <map>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

using namespace navtest;
using gui::DeviceZephalNav;

namespace {

// Adds two readers, one for recorded status lines and one that picks sent commands by code, so
// that tests are not upset by other properties sent in between.
class NavModel : public NavFixture {
protected:
    QStringList statusLines(QSignalSpy& spy) const
    {
        QStringList lines;
        for (const auto& args : spy)
            lines << args[0].toString();
        return lines;
    }
    // Returns copies in the order sent, so a result stays usable after `sent` has been cleared.
    std::vector<SentProperty> commandsOf(std::uint8_t code) const
    {
        std::vector<SentProperty> out;
        for (const SentProperty& p : sent)
            if (p.property == gui::navprop::Command && p.code == code)
                out.push_back(p);
        return out;
    }
};

// The answer does not name the ping by itself: the model remembers the last ping notice and adds
// the result to its text. Unit 0 is shown as R0 and the others here as T with their number.
TEST_F(NavModel, TheStatusLineFollowsThePingAndItsAnswer)
{
    QSignalSpy status(device.get(), &DeviceZephalNav::setStatus);
    struct Step {
        std::function<void()> act;
        QString line;   // the last status line after the step
    };
    // The steps build on each other. Each answer ends the ping before it, so a new ping notice
    // comes ahead of every answer; status 2 reads BAD and status 3 LOST.
    const Step steps[] = {
        {[&] { deliverPing(3); }, "Ping T3"},
        {[&] { deliverFix(3, true); }, "Ping T3 OK"},
        {[&] { deliverPing(0); }, "Ping R0"},
        {[&] { deliverFix(0, false); }, "Ping R0 TMO"},
        {[&] { deliverPing(3); }, "Ping T3"},
        {[&] { deliverStatus(2); }, "Ping T3 BAD"},
        {[&] { deliverPing(12); }, "Ping T12"},
        {[&] { deliverStatus(3); }, "Ping T12 LOST"},
        {[&] { deliverPing(3); }, "Ping T3"},
        {[&] { deliverStatus(0); }, ""},
    };
    for (const Step& s : steps) {
        s.act();
        ASSERT_FALSE(status.isEmpty());
        EXPECT_EQ(status.last()[0].toString(), s.line);
    }
    // Without a ping in progress an answer changes nothing.
    const int before = status.size();
    // The last step ended the ping, so neither a status nor a good fix may add a line.
    deliverStatus(1);
    deliverFix(1, true);
    EXPECT_EQ(status.size(), before);
}

TEST_F(NavModel, AFixOfAnotherNodeOrDuringCalibrationIsNotTaken)
{
    int fixCount = 0;
    // Counts the signal that passes a fix on to the views, so a fix dropped by the model leaves
    // the count as it was.
    QObject::connect(device.get(), &DeviceZephalNav::processNavDataMsg,
                     [&](const positioning::ZeRavQXNavDataMsg*) { ++fixCount; });
    // The message itself comes from node 90; it is the source inside the record, 91, that makes
    // the model drop it.
    deliverBlock(10, 4, fixRecord(1, true, 1, 2, 0, 0, 91));
    EXPECT_EQ(fixCount, 0);
    // A toggle, so it has to be called a second time below to leave calibration before the last
    // fix.
    device->onAHRSToggleCalibrationMode();
    deliverFix(1, true);
    EXPECT_EQ(fixCount, 0);
    device->onAHRSToggleCalibrationMode();
    deliverFix(1, false);
    EXPECT_EQ(fixCount, 1) << "a fix the unit did not answer still reaches the views";
}

TEST_F(NavModel, NoAliveReportForTwelveSecondsTimesOutAtFiveAndTen)
{
    QSignalSpy status(device.get(), &DeviceZephalNav::setStatus);
    QSignalSpy timeouts(device.get(), &DeviceZephalNav::informNavTMO);
    deliverAlive();
    EXPECT_TRUE(device->getStatus().isAlive());
    // Leaves a ping in progress, so that the time-out has a status line to take away. The ping
    // does not put off the time-out, which still falls 5000 ms after the alive report.
    deliverPing(2);
    // One millisecond before the limit, then the last one: the time-out belongs at exactly 5000
    // ms.
    timers.advance(4999);
    EXPECT_EQ(timeouts.size(), 0);
    EXPECT_EQ(status.last()[0].toString(), "Ping T2");
    timers.advance(1);
    ASSERT_EQ(timeouts.size(), 1);
    EXPECT_EQ(status.last()[0].toString(), QString());
    EXPECT_FALSE(device->getStatus().isAlive());
    EXPECT_TRUE(device->getStatus().isBusy());
    // Brings the clock to 12 s after the report. The second time-out fell at 10 s and a third, at
    // the same spacing, would not be due until 15 s.
    timers.advance(7000);
    EXPECT_EQ(timeouts.size(), 2) << "at 5 s and at 10 s";
    // A new report starts the clock again.
    deliverAlive();
    EXPECT_TRUE(device->getStatus().isAlive());
    EXPECT_FALSE(device->getStatus().isBusy());
    // 4 s is under the 5 s limit counted from the new report, so the count stays at two.
    timers.advance(4000);
    EXPECT_EQ(timeouts.size(), 2);
}

TEST_F(NavModel, TheAliveReportAsksForTheHubConfigurationAndSetsThePingRateByEnabled)
{
    deliverAlive(0x80);
    ASSERT_EQ(commandsOf(gui::CmdQueryUserConfig).size(), 1u);
    EXPECT_EQ(commandsOf(gui::CmdQueryUserConfig)[0].destination, 90) << "the node in byte 2 of the report";
    // Configuration byte 0 is reply byte 8, which the helper fills with 8. The block arrives but
    // does not count as valid.
    deliverBlock(10, 3, reply(6, 161, 90));   // a configuration whose byte 0 is not 0xFF
    sent.clear();
    deliverAlive(0x80);
    EXPECT_EQ(commandsOf(gui::CmdQueryUserConfig).size(), 1u) << "a block not marked valid is asked for again";
    Bytes valid = reply(6, 161, 90);
    // 0xFF in configuration byte 0 marks the block valid, and that is what stops the query at the
    // next alive report.
    valid[8] = 0xFF;
    deliverBlock(10, 3, valid);
    sent.clear();
    deliverAlive(0x80);
    EXPECT_TRUE(commandsOf(gui::CmdQueryUserConfig).empty());

    // A rate other than 0 and 1, so that the checks below can tell a restored rate from the fixed
    // one. A disabled device is set to 0 at the next alive report, an enabled one to 1, and the 5
    // is not remembered.
    device->onSetPingRate(5.0f);
    device->getStatus().onSetEnabled(false);
    deliverAlive();
    EXPECT_FLOAT_EQ(device->navConfig().pingRate, 0.0f);
    device->getStatus().onSetEnabled(true);
    deliverAlive();
    EXPECT_FLOAT_EQ(device->navConfig().pingRate, 1.0f) << "1, not the earlier rate";
}

TEST_F(NavModel, AConfigurationAppliedWhileTheHubIsNotAliveGoesAgainWhenItIsHeard)
{
    struct Case {
        const char* name;
        std::function<void()> heard;
    };
    const Case cases[] = {{"the next fix", [&] { deliverFix(1, true); }}, {"the next alive report", [&] { deliverAlive(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a hub that is not alive, since the case before has just made it
        // heard.
        device->getStatus().onSetAlive(false);
        device->onSetRange(150.0f);
        EXPECT_TRUE(device->navConfigPending());
        // Drops whatever the range change itself sent, so the one command counted below is the
        // repeat caused by hearing the hub.
        sent.clear();
        c.heard();
        ASSERT_EQ(commandsOf(gui::CmdNavConfig).size(), 1u);
        EXPECT_FALSE(device->navConfigPending());
        sent.clear();
        // A second fix proves that the pending mark was cleared by the repeat and does not send
        // the configuration with every message.
        deliverFix(1, true);
        EXPECT_TRUE(commandsOf(gui::CmdNavConfig).empty()) << "nothing pending: nothing sent again";
    }
}

// The alarm rules, as a table of reports and what they leave.
TEST_F(NavModel, DiverAlarmsAreRaisedByDistressAndClearedOnlyByTheUnitsOwnReport)
{
    gui::DiverDistressWarning* warning = device->distressWarning();
    ASSERT_TRUE(warning);
    // Each row starts from the alarms the row before left, so rows cannot be reordered or run
    // alone.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<std::uint16_t> alarms;   // units with an alarm afterwards
        bool shown;
    };
    // Status 4 and 7 raise an alarm, and so does 3 for a unit that has none. Status 1, 2 and 6
    // clear the unit's alarm, while 0, 5 and 8 change nothing. Range, selection, offline state, a
    // silent hub and the acknowledgement leave alarms standing. Hiding the panel does not remove
    // an alarm either: the next report that leaves one standing shows it again.
    const Step steps[] = {
        {"distress of a selected unit", [&] { deliverDiver(1, 4); }, {1}, true},
        {"a second report does not duplicate it", [&] { deliverDiver(1, 4); }, {1}, true},
        {"distress of a unit not selected is raised too", [&] { deliverDiver(9, 7); }, {1, 9}, true},
        {"a unit the system cannot have", [&] { deliverDiver(20, 4); }, {1, 9}, true},
        {"a status above 7", [&] { deliverDiver(1, 8); }, {1, 9}, true},
        {"a range change", [&] { device->onSetRange(300.0f); }, {1, 9}, true},
        {"deselecting the unit", [&] { device->onUnitCheckBoxToggled(1, false); }, {1, 9}, true},
        {"going offline", [&] { device->onSetIsOnline(false); }, {1, 9}, true},
        {"losing the hub", [&] { timers.advance(20000); }, {1, 9}, true},
        {"no status", [&] { deliverDiver(1, 0); }, {1, 9}, true},
        {"ping lost", [&] { deliverDiver(1, 5); }, {1, 9}, true},
        {"the operator acknowledges", [&] { device->onSetDiverAlarmAck(1); }, {1, 9}, true},
        {"the unit received it", [&] { deliverDiver(1, 3); }, {1, 9}, true},
        {"hiding the panel", [&] { warning->hide(); }, {1, 9}, false},
        {"distress cleared", [&] { deliverDiver(1, 2); }, {9}, true},
        {"low battery clears", [&] { deliverDiver(9, 6); }, {}, false},
        {"distress again", [&] { deliverDiver(5, 3); }, {5}, true},
        {"ping OK clears", [&] { deliverDiver(5, 1); }, {}, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        std::vector<std::uint16_t> units;
        // Compared as a whole list, so a duplicate or an alarm for the wrong unit fails as surely
        // as a missing one.
        for (const auto& [unit, alarm] : device->diverAlarms().alarms())
            units.push_back(unit);
        EXPECT_EQ(units, s.alarms);
        EXPECT_EQ(warning->isVisible(), s.shown);
    }
}

TEST_F(NavModel, TheWarningListsEachAlarmWithItsAcknowledgementAndTheClickSendsIt)
{
    gui::DiverDistressWarning* warning = device->distressWarning();
    // Named before the alarm is raised, so the line can show the name. Unit 0 gets no name and
    // falls back to R0.
    device->onSetSubName(3, "Bob");
    deliverDiver(0, 4);
    // Status 7 raises the alarm with the ping-lost warning added to its line; status 4 above gives
    // the line without it.
    deliverDiver(3, 7);
    QListWidget* list = warning->list();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "R0: Please acknowledge");
    EXPECT_EQ(list->item(1)->text(), "Bob: Please acknowledge (WARNING: ping lost)");
    EXPECT_EQ(list->height(), 64);
    EXPECT_TRUE(warning->needsAcknowledgement());

    sent.clear();
    // The slot is called directly with the item, as a click would do, so the test does not depend
    // on mouse positions.
    warning->onItemClicked(list->item(1));
    ASSERT_EQ(commandsOf(gui::CmdDiverAlarmAck).size(), 1u);
    // The acknowledgement carries the unit number in a single byte, here 3 for the second line.
    EXPECT_EQ(commandsOf(gui::CmdDiverAlarmAck)[0].payload, Bytes{3});
    EXPECT_EQ(list->item(1)->text(), "Bob: Acknowledged, awaiting receipt (WARNING: ping lost)");
    EXPECT_FALSE(list->item(1)->flags() & Qt::ItemIsEnabled);
    sent.clear();
    warning->onItemClicked(list->item(1));
    EXPECT_TRUE(commandsOf(gui::CmdDiverAlarmAck).empty()) << "an acknowledged line is not enabled";
    deliverDiver(0, 3);
    EXPECT_EQ(list->item(0)->text(), "R0: Acknowledged");
    warning->onItemClicked(list->item(1));
    // The receipt for unit 3 settles the second line. With both settled the panel asks for nothing
    // more, though both alarms still exist.
    deliverDiver(3, 3);
    EXPECT_FALSE(warning->needsAcknowledgement());
}

TEST_F(NavModel, APassiveDeviceShowsAlarmsWithoutSoundOrAcknowledgement)
{
    // Replay makes the device passive. It is set before the distress report, so the alarm is
    // raised under that rule from the start.
    device->setReplayMode(true);
    gui::DiverDistressWarning* warning = device->distressWarning();
    deliverDiver(2, 4);
    ASSERT_EQ(warning->list()->count(), 1);
    EXPECT_EQ(warning->list()->item(0)->text(), "T2: Not acknowledged");
    EXPECT_EQ(warning->soundsPlayed(), 0);
    sent.clear();
    // Clicked all the same, to show that a passive device sends nothing even if the line is
    // reached.
    warning->onItemClicked(warning->list()->item(0));
    EXPECT_TRUE(commandsOf(gui::CmdDiverAlarmAck).empty());
}

// The magnitude is sampled at three points of a cycle that starts at -60: 48 after 12 steps, 30 at
// the half way and 60 again after 60. The sign is left out because only the size is checked.
TEST_F(NavModel, ThePulseRunsSixtyStepsACycle)
{
    int pulse = -60;
    const auto after = [&](int steps) {
        for (int i = 0; i < steps; ++i)
            pulse = gui::DiverDistressWarning::nextPulse(pulse);
        return std::abs(pulse);
    };
    EXPECT_EQ(after(12), 48);
    pulse = -60;
    EXPECT_EQ(after(30), 30);
    pulse = -60;
    EXPECT_EQ(after(60), 60);
}

TEST_F(NavModel, UncheckingTheFocusedUnitMovesTheFocusToTheLowestSelected)
{
    // Unit 1 is already selected by default, which is why the focus goes to 1 below and not to 2.
    device->onUnitCheckBoxToggled(4, true);
    device->onUnitCheckBoxToggled(2, true);
    device->onSetFocusedUnit(4);
    QSignalSpy focus(device.get(), &DeviceZephalNav::setFocusedUnit);
    device->onUnitCheckBoxToggled(4, false);
    ASSERT_FALSE(focus.isEmpty());
    EXPECT_EQ(focus.last()[0].toInt(), 1);
    // With no unit selected there is no lowest one to take, and the focus falls back to 0.
    device->onClearUnitsSelected();
    EXPECT_EQ(focus.last()[0].toInt(), 0);
}

TEST_F(NavModel, SourcesFollowTheirRenamedDevices)
{
    // Sources are given both as a bare number and as a full label. Both forms name the same GPS
    // device, and both must follow the rename.
    device->onSetGpsSource("1");
    device->onSetHeadingSource("GPS - 1");
    device->onSetAttitudeSource("1");
    device->onSetSosSource("Environmental");
    // The new label comes first and the old one second. With the arguments swapped, nothing stored
    // would match and the sources would keep pointing at 1.
    device->onDeviceLabelChanged("GPS - 2", "GPS - 1");
    EXPECT_EQ(device->settings().gpsSource, "2");
    EXPECT_EQ(device->settings().headingSource, "2");
    EXPECT_EQ(device->settings().attitudeSource, "2") << "the attitude source does not go stale";
    EXPECT_EQ(device->settings().sosSource, "Environmental");
    device->onDeviceLabelChanged("Compass", "");
    EXPECT_EQ(device->settings().gpsSource, "2");
}

TEST_F(NavModel, TheSpeedOfSoundComesFromTheChosenMode)
{
    // Setting the fixed speed before mode 0 is chosen shows that choosing the mode applies the
    // value already stored.
    device->onSetFixedVelocityOfSound(1490.0);
    device->onSetUseVelocityOfSound(0);
    EXPECT_FLOAT_EQ(device->navConfig().vos, 1490.0f);
    // In mode 0 a new fixed speed takes effect at once, without choosing the mode again.
    device->onSetFixedVelocityOfSound(1495.0);
    EXPECT_FLOAT_EQ(device->navConfig().vos, 1495.0f);
    // Mode 3 takes the environmental speed, and mode 2 below the one measured by another device.
    device->onSetUseVelocityOfSound(3);
    device->onSetEnvironmentalVelocityOfSound(1502.0);
    EXPECT_FLOAT_EQ(device->navConfig().vos, 1502.0f);
    device->onSetUseVelocityOfSound(2);
    // Without the chosen source device listed, another device's speed is not taken.
    device->onSetSosSource("Sonar");
    // The speed comes from device 40, but the model has no listed device labelled Sonar to match
    // it with, so the external speed stays at its starting 1475.
    device->onSetExternalVelocityOfSound(40, 1510.0);
    EXPECT_DOUBLE_EQ(device->externalVos(), 1475.0);
}

TEST_F(NavModel, RepliesAreKeptAndTheHubNamesItsGeneration)
{
    Bytes hub = reply(6, 161, 90);
    // Offsets are written as 8 + n, n being the position inside the configuration after the 8-byte
    // header. These two bytes are what make the model report the 200 generation, with its own
    // label and icon.
    hub[8 + 46] = '0';
    hub[8 + 64] = 6;
    deliverBlock(10, 3, hub);
    EXPECT_TRUE(device->wayholdConfigReceived());
    EXPECT_TRUE(device->isZephalNav200());
    EXPECT_EQ(device->label(), "ZephalNav 200");
    EXPECT_EQ(device->getDeviceType().icon(), ":/images/devices/zephalnav200.png");

    // The node in the reply tells the sensors apart: 75 is the attitude sensor and 76 the AHRS,
    // each with its own block length. Taking one clears the received mark of the other.
    deliverBlock(10, 3, reply(6, 186, 75));
    EXPECT_TRUE(device->pipitConfigReceived());
    deliverBlock(10, 3, reply(6, 244, 76));
    EXPECT_TRUE(device->ahrsConfigReceived());
    EXPECT_FALSE(device->pipitConfigReceived()) << "the attitude sensor and the AHRS exclude each other";

    Bytes version = reply(1, 19, 75);
    version[8] = 4;
    // A version is filed by the node in byte 18. 75 puts it under the attitude sensor, and the
    // value 4 in byte 8 appears as the version of component 3.
    version[18] = 75;
    deliverBlock(10, 3, version);
    EXPECT_TRUE(device->attitudeVersionReceived());
    EXPECT_EQ(device->attitudeFirmware().deviceType, 37);
    EXPECT_EQ(device->attitudeFirmware().components().at(3).version, 4);

    Bytes hubVersion = reply(1, 19, 90);
    hubVersion[8] = 2;
    hubVersion[18] = 90;
    deliverBlock(10, 3, hubVersion);
    // The second reply adds to the hub's component list instead of replacing it: component 3 from
    // the version reply is still there beside components 5 and 6.
    deliverBlock(10, 3, reply(57, 22, 90));
    EXPECT_EQ(device->hubFirmware().deviceType, 53);
    EXPECT_EQ(device->hubFirmware().components().at(3).version, 2);
    EXPECT_EQ(device->hubFirmware().components().at(6).version, 6);
    EXPECT_EQ(device->hubFirmware().components().count(5), 1u);
}

TEST_F(NavModel, AChangedBlockIsPassedOnAndAnEqualOneIsNot)
{
    // A copy of what the model holds, so the first call passes an equal block and has to send
    // nothing.
    positioning::WayholdUserCfg config = device->wayholdConfig();
    device->onSetWayholdUserConfig(config);
    EXPECT_TRUE(commandsOf(gui::CmdUserConfig).empty());
    // Flips a single bit, the smallest change there is, yet the command carries the whole block.
    config.bytes[140] ^= 0x01;
    device->onSetWayholdUserConfig(config);
    ASSERT_EQ(commandsOf(gui::CmdUserConfig).size(), 1u);
    EXPECT_EQ(commandsOf(gui::CmdUserConfig)[0].payload, Bytes(config.bytes.begin(), config.bytes.end()));
    positioning::NavAHRSUserCfg ahrs = device->ahrsConfig();
    device->onSetNavAHRSUserConfig(ahrs);
    EXPECT_EQ(commandsOf(gui::CmdUserConfig).size(), 1u);
    // The name lies outside the bytes changed above, so this shows that the comparison covers it
    // as well.
    ahrs.modelName = "other";
    device->onSetNavAHRSUserConfig(ahrs);
    EXPECT_EQ(commandsOf(gui::CmdUserConfig).size(), 2u);
}

// What reached the node when: the hub's AHRS port rate or a command's code.
TEST_F(NavModel, TheAhrsRecoveryAndRestoreStepsReachTheHubAtTheirTimesWhileTheLoopRuns)
{
    using Timed = std::vector<std::pair<long long, std::string>>;
    // Turns a sent property into a short text, so that a wrong sequence prints readably. A port
    // request counts as the hub's AHRS port when its property is HubEBaudRate; anything else is
    // named by its command code.
    const auto describe = [](const navtest::SentProperty& p) {
        if (p.port && p.property == gui::navprop::HubEBaudRate)
            return "hub E at " + std::to_string(p.port->baudRate);
        return "command " + std::to_string(p.code);
    };
    const std::string recoverCmd = "command " + std::to_string(gui::CmdAhrsConfigMode);
    const std::string rateCmd = "command " + std::to_string(gui::CmdAhrsBaudRate);
    // Times are milliseconds from the start of the case. Recovery raises the port rate, sends its
    // command at 2000, the rate command at 2500 and lowers the port at 4500. The restore sequence
    // has no configuration step, so its rate command comes at 2000 and the port drops at 4000.
    struct Case {
        const char* what;
        std::function<void()> start;
        Timed expected;
    } cases[] = {
        {"recovery", [&] { device->onRecoverAHRS(); },
         {{0, "hub E at 115200"}, {2000, recoverCmd}, {2500, rateCmd}, {4500, "hub E at 57600"}}},
        {"restore acknowledged", [&] { device->onReceivedRestoreAck(); },
         {{0, "hub E at 115200"}, {2000, rateCmd}, {4000, "hub E at 57600"}}},
    };
    Timed seen;
    long long start = 0;
    // The handler holds references to locals of this test, while the node belongs to the fixture
    // and lives longer. Tying the connection to this object ends it before those locals go.
    QObject scope;
    QObject::connect(node.get(), &gui::ClientNode::setProperty, &scope,
                     [&](rdx::UInt16 n, rdx::UInt32 id, rdx::UInt32 size, void* value) {
                         // Stamped with the manual clock relative to the case's start, because the
                         // clock is not set back between cases.
                         seen.emplace_back(timers.now() - start, describe(navtest::copyProperty(n, id, size, value)));
                     });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        start = timers.now();
        c.start();
        // The call returns at once: queued events are handled between the steps.
        bool handled = false;
        // Queued on the device's thread: it runs only if starting the sequence gave control back
        // to the event loop and did not block through the waits.
        QMetaObject::invokeMethod(
            device.get(), [&] { handled = true; }, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        EXPECT_TRUE(handled);
        EXPECT_TRUE(device->stepsPending());
        // Just the step due at 0 has run; the rest wait for the clock.
        EXPECT_EQ(seen.size(), 1u);
        // Well past the last step at 4500 ms, so a surplus step would show up in the comparison as
        // well.
        timers.advance(10000);
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(NavModel, ARemovedOrDestroyedDeviceTakesNoFurtherRecoveryStep)
{
    device->onRecoverAHRS();
    // The steps at 0 and 2000 have run, and those due at 2500 and 4500 are still waiting when the
    // device is removed.
    timers.advance(2000);
    sent.clear();
    device->emitDeviceRemoved();
    timers.advance(10000);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(device->stepsPending());

    // Starts a fresh sequence after the removal, so that there are pending steps at the moment the
    // node and the device are let go.
    device->onReceivedRestoreAck();
    node.reset();
    device.reset();
    timers.advance(10000);   // nothing left to run (the sanitizers check no freed model is touched)
}

TEST_F(NavModel, HeadingRecordsByTheirFlags)
{
    QSignalSpy configAck(device.get(), &DeviceZephalNav::receivedConfigAck);
    int headingCount = 0;
    // Counts headings that are passed on, which tells a record used as an acknowledgement from one
    // used as a measurement.
    QObject::connect(device.get(), &DeviceZephalNav::processNavCompassRec,
                     [&](const VQF::CompassDataRecord*) { ++headingCount; });
    VQF::CompassDataRecord r;
    r.heading = 30.0;
    // With these two flags the record is a configuration acknowledgement. Its heading of 30 is
    // valid but must not reach the views.
    r.statusFlags = 0x10 | 0x20;
    device->onProcessNavCompassRecord(r);
    EXPECT_EQ(configAck.size(), 1);
    EXPECT_EQ(headingCount, 0);
    // This flag reports a restore and starts the timed sequence that ends 4000 ms later, so the
    // clock is advanced by just that much before the next record.
    r.statusFlags = 0x100000;
    device->onProcessNavCompassRecord(r);
    EXPECT_TRUE(device->stepsPending()) << "the restore sequence";
    timers.advance(4000);
    EXPECT_FALSE(device->stepsPending());
    // An ordinary heading record. Besides passing the heading on, the model asks both sensors for
    // the configuration it does not have yet.
    r.statusFlags = 0x7;
    sent.clear();
    device->onProcessNavCompassRecord(r);
    EXPECT_EQ(headingCount, 1);
    EXPECT_EQ(commandsOf(gui::CmdQueryUserConfig).size(), 2u) << "the AHRS and the attitude sensor are asked";
    // The flags are still 0x7 from above, so the heading alone is the reason this record is not
    // passed on.
    r.heading = 0.0;
    device->onProcessNavCompassRecord(r);
    EXPECT_EQ(headingCount, 1) << "a heading of exactly 0";
}

TEST(OutputPortPlan, NewOutputsOpenCloseChangeOrRetuneTheirPorts)
{
    using positioning::PortAction;
    devset::OutputRouting current;
    // Puts every output on a known closed port, so that a plan can result only from what a case
    // changes.
    for (auto& e : current.entries)
        e.port = "<None>";
    // `change` edits a copy of the closed routing, and `plan` lists the actions that lead from the
    // one to the other. Output 1 at its default rate opens as COM4, 9600, 502, while output 0
    // below uses 501.
    struct Case {
        const char* name;
        std::function<void(devset::OutputRouting&)> change;
        bool force;
        bool enabled;
        std::vector<PortAction> plan;
    };
    const Case cases[] = {
        {"nothing changed", [](auto&) {}, false, true, {}},
        {"a port named for an enabled output",
         [](auto& n) {
             n.entries[1].enabled = true;
             n.entries[1].port = "COM4";
         },
         false, true, {{PortAction::Open, "COM4", 9600, 502}}},
        {"a port named for a disabled output", [](auto& n) { n.entries[2].port = "COM5"; }, false, true, {}},
        {"a disabled device acts on nothing",
         [](auto& n) {
             n.entries[1].enabled = true;
             n.entries[1].port = "COM4";
         },
         false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so the edits of one row do not reach the next.
        devset::OutputRouting next = current;
        c.change(next);
        EXPECT_EQ(positioning::outputPortPlan(current, next, c.force, c.enabled), c.plan);
    }
    // Starting point for the remaining checks: output 0 enabled on COM7. Each check alters one
    // property of it and compares the step planned.
    devset::OutputRouting open = current;
    open.entries[0].enabled = true;
    open.entries[0].port = "COM7";
    devset::OutputRouting moved = open;
    moved.entries[0].port = "COM8";
    EXPECT_EQ(positioning::outputPortPlan(open, moved, false, true),
              (std::vector<PortAction>{{PortAction::Change, "COM8", 9600, 501}}));
    devset::OutputRouting closed = open;
    // The close action names COM7, the port being left, and not the new "<None>".
    closed.entries[0].port = "<None>";
    EXPECT_EQ(positioning::outputPortPlan(open, closed, false, true),
              (std::vector<PortAction>{{PortAction::Close, "COM7", 9600, 501}}));
    devset::OutputRouting faster = open;
    faster.entries[0].baudRate = 38400;
    EXPECT_EQ(positioning::outputPortPlan(open, faster, false, true),
              (std::vector<PortAction>{{PortAction::SetBaud, "", 38400, 501}}));
    // Both routings are equal here, so without force the plan would be empty, as in the first row
    // of the table.
    EXPECT_EQ(positioning::outputPortPlan(open, open, true, true),
              (std::vector<PortAction>{{PortAction::Open, "COM7", 9600, 501}}))
        << "force opens every enabled output again";
    devset::OutputRouting off = open;
    // The port name stays set, yet disabling the output is enough to close the port.
    off.entries[0].enabled = false;
    EXPECT_EQ(positioning::outputPortPlan(open, off, false, true),
              (std::vector<PortAction>{{PortAction::Close, "COM7", 9600, 501}}));
}

TEST_F(NavModel, LargeTrailsWarnOnceTheyPassTwentyFiveHundredPoints)
{
    // Selects units 0 to 16, 17 in all, because the count tested is points per unit times selected
    // units.
    for (ushort unit = 0; unit <= 16; ++unit)
        device->onUnitCheckBoxToggled(unit, true);
    std::vector<QString> shown;
    // Must be called before the action that opens the box. The box runs its own event loop inside
    // that call, and this zero timer fires there, notes the text and closes it.
    const auto answerBoxes = [&](bool tick) {
        QTimer::singleShot(0, [&shown, tick] {
            // If no box is open when the timer fires, nothing is noted and the size check below
            // fails.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown.push_back(box->text());
                if (tick)
                    box->checkBox()->setChecked(true);
                box->accept();
            }
        });
    };
    // The setting is static and so shared by all devices in the process. It is switched on here
    // and again at the end, since the ticked box turns it off.
    gui::DeviceZephalNav::setTrailPointWarningEnabled(true);
    // 17 x 147 = 2499, just under the limit. No answer is queued, as no box is expected.
    device->onSetNumTrailPoints(147);
    EXPECT_EQ(device->trailPointCount(), 2499);
    EXPECT_TRUE(shown.empty());
    answerBoxes(true);
    // 17 x 150 = 2550 passes the limit. The count is still applied; the box warns and does not
    // refuse.
    device->onSetNumTrailPoints(150);
    EXPECT_EQ(device->trailPointCount(), 2550);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Large numbers of trail points may cause performance issues!");
    EXPECT_FALSE(gui::DeviceZephalNav::trailPointWarningEnabled()) << "ticked: not shown again";
    // 17 x 160 = 2720 is larger still, but the ticked box has switched the warning off, so the
    // number of boxes stays at one.
    device->onSetNumTrailPoints(160);
    EXPECT_EQ(shown.size(), 1u);
    gui::DeviceZephalNav::setTrailPointWarningEnabled(true);
}

TEST_F(NavModel, SettingsGoIntoTheProjectAndComeBackApplied)
{
    device->onSetRange(250.0f);
    device->onUnitCheckBoxToggled(7, true);
    device->onSetSubName(7, "Eve");
    boost::property_tree::ptree tree;
    device->saveSettings(tree);
    // A second device with its own defaults, so the values checked below can only have come
    // through the tree.
    auto other = std::make_shared<DeviceZephalNav>(gui::DeviceCatalogue().findType(24), nullptr, registry.get());
    // Watched from before the load: the settings must also be announced, and once as a whole
    // rather than for each value.
    QSignalSpy applied(other.get(), &DeviceZephalNav::setNavConfig);
    other->loadSettings(tree);
    EXPECT_FLOAT_EQ(other->navConfig().range, 250.0f);
    EXPECT_EQ(other->settings().unitIds.count(7), 1u);
    EXPECT_EQ(other->guiConfig().unitNames[7], "Eve");
    EXPECT_EQ(applied.size(), 1);
}

// Raw AHRS samples reach the model through its node; the export writes them
// newest first to the file the user chose, only under a ".csv" name, and
// remembers that folder for the next export.
TEST_F(NavModel, TheAhrsHistoryIsExportedToTheChosenCsvFileOnly)
{
    // Read by reference through the device's clock, so assigning it sets the time that the next
    // sample is stamped with.
    QTime now;
    device->setClock([&now] { return now; });
    QString chosen;
    QStringList offered;
    // Takes the place of the file dialog. It notes the folder offered as the start and returns
    // `chosen`, where an empty name stands for a cancelled dialog.
    device->setSaveFileChooser([&](const QString& start) {
        offered << start;
        return chosen;
    });
    // The order matters: the GPS record and the time have to be in place before the raw sample
    // arrives, as the sample's row carries both.
    const auto take = [&](const char* time, float gx, float gz, float mx, float my, float mz, double gpsHeading) {
        VQF::GpsDataRecord gps;
        gps.headingDeg = gpsHeading;
        device->onProcessNavGPSRecord(gps);
        now = QTime::fromString(QLatin1String(time), QStringLiteral("hh:mm:ss"));
        Bytes raw(64, 0);
        // Six floats from byte 12 on: gravity x, y, z at 12, 16 and 20, then the magnetometer at
        // 24, 28 and 32. Gravity y is fixed at 0, which keeps the roll at 0.
        const float values[] = {gx, 0.0f, gz, mx, my, mz};
        std::memcpy(raw.data() + 12, values, sizeof(values));
        deliverBlock(35, 0x11, raw);
    };
    // The exports are written on the disk worker: read once it is done.
    const auto contents = [](const QString& path) {
        // Waits for the disk worker; without it the read could come before the file is written.
        app::diskwork::finish();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        // Inside a lambda a failed ASSERT leaves just the lambda, so the test goes on and fails at
        // the later comparison too.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // The folder goes to the store on the disk worker; the program's own
    // reads see it on its way.
    const auto rememberedFolder = [] {
        return app::store::value(QStringLiteral("AHRS Raw Data/save_directory")).toString();
    };
    // Gravity (-g/2, 0, g): pitch atan(0.5) = 0.464 rad; (-g, 0, g): atan(1) = 0.785 rad; roll 0 in both.
    take("09:00:00", -4.903325f, 9.80665f, 3.0f, 4.0f, 0.0f, 12.5);
    // The later sample, which has to come first in the file. The MagNorm column is the length of
    // the field: 2 here, and the root of 9 + 16 = 5 for the sample before.
    take("09:00:02", -9.80665f, 9.80665f, 0.0f, 0.0f, 2.0f, 270.25);
    ASSERT_EQ(device->ahrsHistory().samples().size(), 2u);

    QDir(folder.path()).mkdir(QStringLiteral("first"));
    QDir(folder.path()).mkdir(QStringLiteral("second"));
    const QString firstFolder = folder.filePath(QStringLiteral("first"));
    const QString secondFolder = folder.filePath(QStringLiteral("second"));

    chosen = firstFolder + QStringLiteral("/samples.csv");
    // The first export, made with no export before it in this test, which is why offered[0] is not
    // checked below.
    device->onAHRSGraphDataExport();
    EXPECT_EQ(contents(chosen), QByteArray("Time,MagX,MagY,MagZ,MagNorm,GrvX,GrvY,GrvZ,Pitch,Roll,GPSHdg\n"
                                           "09:00:02,0.000,0.000,2.000,2.000,-9.807,0.000,9.807,0.785,0.000,270.250\n"
                                           "09:00:00,3.000,4.000,0.000,5.000,-4.903,0.000,9.807,0.464,0.000,12.500\n"));
    EXPECT_EQ(rememberedFolder(), firstFolder);

    // Other names: an existing file keeps what it held, none is made, and the
    // folder of a refused choice is not remembered.
    struct Refused {
        // The ending must be ".csv" in lower case, and a second dot in the name is refused too, so
        // "two.tar.csv" fails although it ends correctly.
        const char* name;
        const char* before;   // nullptr: no such file beforehand
    } refused[] = {{"notes.txt", "field notes\n"}, {"upper.CSV", nullptr}, {"old.CSV", "kept\n"}, {"two.tar.csv", nullptr}};
    std::vector<std::pair<QString, QString>> told;
    QObject::connect(device.get(), &DeviceZephalNav::exportNotWritten,
                     [&told](const QString& path, const QString& reason) { told.emplace_back(path, reason); });
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        // Refused names lie in the second folder while the remembered one is the first, so a
        // folder remembered by mistake would show.
        chosen = secondFolder + '/' + QLatin1String(r.name);
        if (r.before)
            write(chosen, r.before);
        told.clear();
        device->onAHRSGraphDataExport();
        // A refused export must leave no write queued, so the worker is drained before the files
        // are looked at.
        app::diskwork::finish();
        // The panel is told which name wrote nothing, and why.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].first, chosen);
        EXPECT_EQ(told[0].second, "the name of a CSV export must end in \".csv\"");
        if (r.before)
            EXPECT_EQ(contents(chosen), QByteArray(r.before));
        else
            EXPECT_FALSE(QFile::exists(chosen));
        EXPECT_EQ(rememberedFolder(), firstFolder);
    }
    // Each dialog started in the folder of the last written export.
    ASSERT_EQ(offered.size(), 5);
    // One written export and four refused ones make five dialogs. Entry 1 follows the written
    // export and entry 4 comes after three refusals, and both still start in the first folder.
    EXPECT_EQ(offered[1], firstFolder);
    EXPECT_EQ(offered[4], firstFolder);

    // Cancelled: nothing written.
    chosen.clear();
    device->onAHRSGraphDataExport();
    app::diskwork::finish();
    // The two files are notes.txt and old.CSV, which the test wrote itself.
    EXPECT_EQ(QDir(secondFolder).entryList(QDir::Files).size(), 2);

    // In magnetic calibration the magnetometer columns alone.
    device->onAHRSToggleCalibrationMode();
    // The samples taken earlier are still in the history; calibration changes which columns are
    // written, not which rows.
    chosen = secondFolder + QStringLiteral("/calibration.csv");
    device->onAHRSGraphDataExport();
    EXPECT_EQ(contents(chosen), QByteArray("Time,MagX,MagY,MagZ,MagNorm\n"
                                           "09:00:02,0.000,0.000,2.000,2.000\n"
                                           "09:00:00,3.000,4.000,0.000,5.000\n"));
    // This export was written, so the remembered folder moves on to the second one.
    EXPECT_EQ(rememberedFolder(), secondFolder);
}

// The sensors the positioning system follows: imaging sonars whose model can
// follow a unit and bathymetric sensors, by their client nodes. A sonar model
// that cannot is passed over without ending the walk, so a sensor listed
// after it is still followed; the messages of each followed node then come
// to the positioning system's node too.
TEST_F(NavModel, ItFollowsTheSensorNodesOfTheDeviceList)
{
    struct Listed {
        int type;
        const char* label;
        int node;   // -1: no client node
    };
    // Plain base devices with a type and a label: these two, together with the node looked up for
    // each, are what the walk can judge by.
    const auto make = [](const Listed& l) {
        auto d = std::make_shared<gui::DeviceBase>(gui::DeviceCatalogue().findType(l.type));
        d->setLabel(QString::fromLatin1(l.label));
        return d;
    };
    // `followed` holds the node IDs in list order. Type 11 is followed as an R100 but not as a
    // Compass, so the label counts as well as the type; nodes 255 and -1 are passed over even for
    // a bathymetric sensor.
    struct Case {
        const char* what;
        std::vector<Listed> list;
        std::vector<int> followed;
        bool sonarPresent;
    } cases[] = {
        {"a sonar that cannot follow, then a bathymetric sensor",
         {{17, "Lumora R035 - 1", 21}, {42, "Bathy - 1", 22}}, {22}, false},
        {"the bathymetric sensor first", {{42, "Bathy - 1", 22}, {17, "Lumora R035 - 1", 21}}, {22}, false},
        {"a sonar that can follow", {{11, "Lumora R100 - 1", 23}, {42, "Bathy - 2", 24}}, {23, 24}, false},
        {"a compass, an unbound sensor and one without a node",
         {{11, "Lumora Compass - 1", 30}, {42, "Bathy - 3", 255}, {42, "Bathy - 4", -1}}, {}, false},
        {"a scanning sonar is noted, not followed", {{7, "Calderwyn - 1", 40}, {24, "ZephalNav", 90}}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new device and node for each case, so that nodes followed in one case cannot count in
        // the next.
        auto nav = std::make_shared<DeviceZephalNav>(gui::DeviceCatalogue().findType(24), nullptr, registry.get());
        gui::DeviceZephalNavNode navNode(nav, kNode);
        std::vector<gui::DeviceBasePtr> devices;
        // Keyed by raw pointer, which is sound because `devices` keeps each one alive for the
        // whole case.
        std::map<gui::DeviceBase*, int> nodes;
        for (const Listed& l : c.list) {
            devices.push_back(make(l));
            nodes[devices.back().get()] = l.node;
        }
        nav->setDeviceSource([&] { return devices; });
        // at() throws for a device that is not in the list, so a lookup of an unexpected device
        // does not pass unnoticed.
        nav->setNodeLookup([&](const gui::DeviceBasePtr& d) { return nodes.at(d.get()); });
        std::vector<int> listened;
        // Following means asking for this node to be added as a listener at the sensor's node, so
        // the IDs collected here are the nodes followed.
        QObject::connect(&navNode, &gui::ClientNode::addClientToNode,
                         [&](rdx::UInt16 id, gui::ClientNode* client) {
                             EXPECT_EQ(client, &navNode);
                             listened.push_back(id);
                         });
        navNode.attach();
        QCoreApplication::processEvents();
        // Attaching may already have caused requests. They are dropped, so the list below comes
        // from onNodeAdded() alone.
        listened.clear();
        nav->onNodeAdded();
        QCoreApplication::processEvents();
        EXPECT_EQ(listened, c.followed);
        EXPECT_EQ(nav->sonarPresent(), c.sonarPresent);
    }
}

} // namespace
