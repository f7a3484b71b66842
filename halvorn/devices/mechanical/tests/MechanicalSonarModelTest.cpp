// The scanning-sonar model on its own: the pending-and-send rule in the
// alive, not-alive and passive states, range clamps and user blocks.
#include "framework/base/DeviceCatalogue.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/model/MechanicalSonarSurroundings.h"

#include <QSignalSpy>

#include <boost/property_tree/ptree.hpp>

#include <map>

#include <gtest/gtest.h>

using namespace gui;

namespace {

std::shared_ptr<DeviceMechanicalSonar> sonarOfType(int type)
{
    return std::make_shared<DeviceMechanicalSonar>(DeviceCatalogue().findType(type));
}

enum class State { NotAlive, Alive, Passive };

// A passive sonar is one in replay mode and is not marked alive here, so the two ways of being
// allowed to send are tested apart.
void putInto(DeviceMechanicalSonar& sonar, State state)
{
    if (state == State::Alive)
        sonar.getStatus().onSetAlive(true);
    if (state == State::Passive)
        sonar.setReplayMode(true);
}

} // namespace

TEST(MechanicalSonarModel, ChangesReachTheHeadOnlyWhileAliveOrPassiveElseWaitForTheNextAliveStatus)
{
    struct Case {
        State state;
        bool sentAtOnce;
    };
    const Case cases[] = {{State::NotAlive, false}, {State::Alive, true}, {State::Passive, true}};
    for (const Case& c : cases) {
        auto sonar = sonarOfType(8);
        putInto(*sonar, c.state);
        // The spies are created after the state is set, so signals raised by the change of state
        // itself are not counted.
        QSignalSpy params(sonar.get(), &DeviceMechanicalSonar::setSonarParams);
        QSignalSpy gain(sonar.get(), &DeviceMechanicalSonar::setSonarGain);
        // The range goes out with setSonarParams and the gain with setSonarGain, so one change of
        // each gives one signal on each spy.
        sonar->onSetRangeDecimetres(300);
        sonar->onSetGainPercent(50);
        EXPECT_EQ(params.count(), c.sentAtOnce ? 1 : 0) << int(c.state);
        EXPECT_EQ(gain.count(), c.sentAtOnce ? 1 : 0) << int(c.state);
        EXPECT_EQ(sonar->parametersPending(), !c.sentAtOnce) << int(c.state);
        // Only the sonar that is not alive has anything held back to look at.
        if (c.sentAtOnce)
            continue;
        // The head's alive status sends what was held, with the latest values.
        QSignalSpy config(sonar.get(), &DeviceMechanicalSonar::setSonarConfig);
        sonar->onConnectedToNode();   // not alive: the configuration waits too
        EXPECT_TRUE(sonar->configurationPending());
        QByteArray status(16, '\0');
        status[7] = 2;
        sonar->onSetV4Status(status);
        // The number of parameter blocks is left open. What matters is that the last one carries
        // the values set while waiting.
        ASSERT_GE(params.count(), 1);
        const auto sent = params.last().at(0).value<devset::ParamsBInfo>();
        EXPECT_EQ(sent.rangeDm, 300);
        // 50 % is 50 * 210 / 100 = 105. The held gain travels inside the parameter block.
        EXPECT_EQ(sent.channel1Gain, 105);
        EXPECT_FALSE(sonar->parametersPending());
        // The configuration that waited goes out exactly once, and its pending flag is cleared
        // with it.
        EXPECT_EQ(config.count(), 1);
        EXPECT_FALSE(sonar->configurationPending());
    }
}

TEST(MechanicalSonarModel, RangesAreClampedByHeadTypeAndChannel)
{
    struct Case {
        int type;
        bool channel2;
        ushort requested;
        ushort kept;
    };
    const Case cases[] = {{8, false, 5000, 750}, {8, false, 10, 20}, {7, false, 3000, 3000}, {7, true, 3000, 1000}};
    for (const Case& c : cases) {
        auto sonar = sonarOfType(c.type);
        // The channel has to be set before the range, because clamping happens when the range is
        // set and uses the channel chosen at that moment.
        sonar->onSetFrequency(c.channel2);
        sonar->onSetRangeDecimetres(c.requested);
        EXPECT_EQ(sonar->rangeDm(), c.kept) << c.type << " " << c.requested;
        // The range in the parameter block has to match the model's own, or the head would sample
        // a different range from the one shown.
        EXPECT_EQ(sonar->settings().head.rangeDm, c.kept);
    }
    // Switching the channel does not clamp the stored range again.
    auto sonar = sonarOfType(26);
    sonar->onSetRangeDecimetres(3000);
    sonar->onSetFrequency(true);
    EXPECT_EQ(sonar->rangeDm(), 3000);
}

TEST(MechanicalSonarModel, SectorLimitsNeverPassTheLastStep)
{
    auto sonar = sonarOfType(8);
    // 179.99 is (179.99 + 180) * 16 / 0.9 = 6399.8 steps. Rounding to nearest would give 6400,
    // which is past the last step, so the value is cut off.
    sonar->onSetStartBearing(179.99);
    EXPECT_EQ(sonar->settings().head.leftLimit, 6399);
    sonar->onSetAperture(179.99, 0.0, false);
    EXPECT_EQ(sonar->settings().head.leftLimit, 6399);
    // Bearing 0 is half a turn from step 0, which makes it step 3200.
    EXPECT_EQ(sonar->settings().head.rightLimit, 3200);
}

TEST(MechanicalSonarModel, AnOlderDesignUserBlockSetsTuningWordsSlopeAndTransmitLength)
{
    auto sonar = sonarOfType(8);
    mechsonar::SonarBBUserMsg reply;
    // The expected words and slope are those that the tuning and slope functions give for 325; the
    // slope of 90 goes into two fields of the parameter block.
    reply.config.setFrequencies(0, 325, 325);
    QSignalSpy userBlock(sonar.get(), &DeviceBase::propertyChanged);
    sonar->onProcessSonarBBUserMsg(reply);
    const auto& head = sonar->settings().head;
    EXPECT_EQ(head.txLoFrequency, 43620761u);
    EXPECT_EQ(head.rxLoFrequency, 104689827u);
    EXPECT_EQ(head.slopeLo, 90);
    EXPECT_EQ(head.word14, 90);
    EXPECT_TRUE(sonar->sonUserReceived());
    // The transmit length is read after the range is set: 200 dm gives 200 / 4 + 25 = 75.
    sonar->onSetRangeDecimetres(200);
    EXPECT_EQ(sonar->settings().head.txLength, 75);
    EXPECT_FALSE(userBlock.isEmpty());
}

TEST(MechanicalSonarModel, AnEqualDigitalUserBlockSendsNothing)
{
    auto sonar = sonarOfType(8);
    QSignalSpy sent(sonar.get(), &DeviceMechanicalSonar::setDigSonUserConfig);
    // A default block equals the one a new model holds. The comparison keeps the head from being
    // sent a configuration it already has.
    sonar->onSetDigSonUserConfig(mechsonar::DigSonUserCfg{});
    EXPECT_EQ(sent.count(), 0);
    mechsonar::DigSonUserCfg changed;
    changed.bytes[153] = 2;   // main port ArcNet, no LAN: the hub
    sonar->onSetDigSonUserConfig(changed);
    EXPECT_EQ(sent.count(), 1);
    EXPECT_EQ(sonar->settings().connectionType, 2u);
}

TEST(MechanicalSonarModel, TheFirstPingBeforeAnyUserBlockAsksForARebootOnce)
{
    auto sonar = sonarOfType(8);
    QSignalSpy reboot(sonar.get(), &DeviceMechanicalSonar::rebootSonar);
    // Offset 30 stays 0, so the ping covers 0..6399 in steps of 16 and is well formed; only the
    // missing user block stands in the way.
    mechsonar::SonarDataReplyMsg ping;
    ping.head[34] = 16;
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 32, 6399);
    sonar->onProcessSonarDataReplyMsg(ping);
    // The first ping marks the sonar busy, and a busy sonar does not ask again. Without that, each
    // ping arriving before the user block would request another reboot.
    sonar->onProcessSonarDataReplyMsg(ping);
    EXPECT_EQ(reboot.count(), 1);
    EXPECT_TRUE(sonar->getStatus().isBusy());
}

TEST(MechanicalSonarModel, TheHandControllerActsOnlyOnTheFocusedSonar)
{
    auto sonar = sonarOfType(8);
    // Automatic mode is switched off and the limits are fixed, so the effect of the knob can be
    // computed.
    sonar->dynamicRange().setAuto(false);
    sonar->dynamicRange().setLimits(40, 200);
    mechsonar::RatDataMsg reply;
    mechsonar::putAt<std::uint16_t>(reply.bytes.data(), 12, 0x81);
    mechsonar::putAt<std::int16_t>(reply.bytes.data(), 16, -3);   // gain knob
    mechsonar::putAt<std::int16_t>(reply.bytes.data(), 18, -2);   // dynamic-range knob
    QSignalSpy keys(sonar.get(), &DeviceBase::propertyChanged);

    // Replaces the surroundings shared by all sonars. The ID is captured by value because the
    // stored function is called after this lambda has returned.
    const auto focusOn = [](std::optional<std::uint32_t> id) {
        MechanicalSonarSurroundings surroundings;
        surroundings.focusedDeviceID = [id] { return id; };
        setMechanicalSonarSurroundings(surroundings);
    };
    focusOn(std::nullopt);
    sonar->onProcessRatDataMsg(reply);
    EXPECT_EQ(keys.count(), 0) << "no focused view";

    const std::uint32_t own = sonar->getDeviceID();
    focusOn(own + 1);
    sonar->onProcessRatDataMsg(reply);
    EXPECT_EQ(keys.count(), 0) << "the focused view shows another sonar";

    focusOn(own);
    sonar->onProcessRatDataMsg(reply);
    // Reset before the ASSERT below, which leaves the test when it fails; otherwise the focus set
    // here would stay in place for the tests that follow.
    setMechanicalSonarSurroundings({});
    ASSERT_EQ(keys.count(), 3);
    EXPECT_EQ(keys.at(0).at(0).toInt(), 59);
    EXPECT_EQ(keys.at(1).at(0).toInt(), 53);
    // The gain knob's sign is turned round: a reading of -3 is announced as 3.
    EXPECT_EQ(keys.at(1).at(1).toInt(), 3);
    EXPECT_EQ(keys.at(2).at(0).toInt(), 94);
    const QVariantList limits = keys.at(2).at(1).toList();
    ASSERT_EQ(limits.size(), 2);
    EXPECT_EQ(limits[0].toUInt(), 40u);
    // The reading of -2 lowers the upper limit by 1, from 200 to 199, and leaves the lower limit
    // at 40.
    EXPECT_EQ(limits[1].toUInt(), 199u);
}

TEST(MechanicalSonarModel, ADrawnZoomAreaBecomesTheZoomRequestOnlyForAnActiveZoomCapableModel)
{
    auto sonar = sonarOfType(8);
    // Opens the sector from 0 to 90 degrees, so the rectangle drawn below lies wholly inside it.
    sonar->onSetAperture(0.0, 90.0, false);
    QSignalSpy zoomOn(sonar.get(), &DeviceMechanicalSonar::zoomOn);
    QSignalSpy zoomOff(sonar.get(), &DeviceMechanicalSonar::zoomOff);
    sonar->onZoomOn(true);
    ASSERT_EQ(zoomOn.count(), 1);
    // QRectF takes x, y, width and height, so this covers 2..5 by 3..6. With the zoom already on,
    // the new area is requested at once, which makes the second signal.
    sonar->onZoomArea(QRectF(2, 3, 3, 3));
    ASSERT_EQ(zoomOn.count(), 2);
    const auto request = zoomOn.last().at(0).value<devset::ZoomParamsInfo>();
    EXPECT_EQ(request.positionX, 2.0);
    // The request gives sizes in centimetres: 3 m becomes 300.
    EXPECT_EQ(request.width, 300);
    EXPECT_EQ(sonar->settings().zoom.leftLimit, request.leftLimit);
    EXPECT_EQ(sonar->zoomArea(), QRectF(2, 3, 3, 3));
    // Drawing an equal rectangle must not repeat the request to the head.
    sonar->onZoomArea(QRectF(2, 3, 3, 3));
    EXPECT_EQ(zoomOn.count(), 2) << "the same area asks for nothing";
    sonar->onZoomOn(false);
    EXPECT_EQ(zoomOff.count(), 1);

    // A passive model takes its zoom window from the recorded pings, so a drawn area changes
    // neither its settings nor its zoom area.
    auto passive = sonarOfType(8);
    passive->setReplayMode(true);
    const devset::ZoomParamsInfo before = passive->settings().zoom;
    passive->onZoomArea(QRectF(2, 3, 3, 3));
    EXPECT_EQ(passive->settings().zoom.leftLimit, before.leftLimit);
    EXPECT_TRUE(passive->zoomArea().isNull());
}

TEST(MechanicalSonarModel, EachHeadSwitchSetsItsOwnBitAndIsSent)
{
    // Each row names a slot, the control word it acts on (controls2 picks controlFlags2, otherwise
    // headControl) and the bit it must change there.
    struct Case {
        const char* what;
        void (DeviceMechanicalSonar::*slot)(bool);
        bool controls2;
        unsigned bit;
    };
    const Case cases[] = {
        {"8-bit samples", &DeviceMechanicalSonar::onSet8BitOn, false, 1u << 0},
        {"clockwise", &DeviceMechanicalSonar::onSetClockwiseOn, false, 1u << 2},
        {"invert", &DeviceMechanicalSonar::onSetInvertOn, false, 1u << 3},
        {"transmit off", &DeviceMechanicalSonar::onSetTransmitOff, false, 1u << 5},
        {"no sense", &DeviceMechanicalSonar::onSetNoSenseOn, false, 1u << 15},
        {"send detects", &DeviceMechanicalSonar::onSetDetectsOn, true, 1u << 1},
        {"flyback", &DeviceMechanicalSonar::onSetFlybackOn, true, 1u << 6},
    };
    for (const Case& c : cases) {
        auto sonar = sonarOfType(8);
        sonar->getStatus().onSetAlive(true);
        QSignalSpy params(sonar.get(), &DeviceMechanicalSonar::setSonarParams);
        // Returning unsigned for either word keeps the bit arithmetic below in one type.
        const auto word = [&](const devset::ParamsBInfo& p) -> unsigned {
            return c.controls2 ? p.controlFlags2 : p.headControl;
        };
        // The starting word is 0x2307, where bits 0 and 2 are already set, so the expected values
        // are built from the word as it was and not from zero.
        const unsigned before = word(sonar->settings().head);
        (sonar.get()->*c.slot)(true);
        EXPECT_EQ(word(sonar->settings().head), before | c.bit) << c.what;
        (sonar.get()->*c.slot)(false);
        EXPECT_EQ(word(sonar->settings().head), before & ~c.bit) << c.what;
        // One block for each call, even when switching on changes nothing, as with bits 0 and 2.
        ASSERT_EQ(params.count(), 2) << c.what;
        // The spy keeps a copy of each block, so the first one still shows the bit set after the
        // second call has cleared it.
        EXPECT_EQ(word(params.at(0).at(0).value<devset::ParamsBInfo>()), before | c.bit) << c.what;
    }
    auto sonar = sonarOfType(8);
    EXPECT_EQ(sonar->settings().head.headControl, 0x2307) << "continuous scan is on from the start";
    // The fraction is cut off, not rounded: 1234.9 is kept as 1234.
    sonar->onSetLockoutChanged(1234.9);
    EXPECT_EQ(sonar->settings().head.lockoutMm, 1234);
}

TEST(MechanicalSonarModel, TheHeadsAddressIsWrittenFirstOctetFirst)
{
    auto sonar = sonarOfType(26);
    QSignalSpy sent(sonar.get(), &DeviceMechanicalSonar::setDigSonUserConfig);
    // The highest byte, 0x0A, goes to the lowest index, 227. Copying the integer's memory on a
    // little-endian machine would store the address backwards.
    sonar->onSetSonarIpAddress(0x0A010203u);   // 10.1.2.3
    ASSERT_EQ(sent.count(), 1);
    const auto block = sent.at(0).at(0).value<mechsonar::DigSonUserCfg>();
    EXPECT_EQ(block.bytes[227], 10);
    EXPECT_EQ(block.bytes[228], 1);
    EXPECT_EQ(block.bytes[229], 2);
    EXPECT_EQ(block.bytes[230], 3);
}

TEST(MechanicalSonarModel, AHeadOutsideTheSectorIsPutRightAlsoByAPingWithoutSamples)
{
    auto sonar = sonarOfType(8);
    sonar->getStatus().onSetAlive(true);
    mechsonar::DigSonarBBUserMsg block;   // the head has answered: its pings are taken
    block.config.bytes[46] = 39;
    // Must come before the ping: without a user block the first ping leads to a reboot request and
    // is not handled as a scan line.
    sonar->onProcessDigSonarBBUserMsg(block);
    sonar->onSetAperture(90.0, 180.0, false);
    const auto& head = sonar->settings().head;
    // With equal limits there would be no gap in which to place a bearing outside the sector.
    ASSERT_NE(head.leftLimit, head.rightLimit);
    // Created after the aperture is set, so the parameters sent for that are not counted as a
    // resend.
    QSignalSpy params(sonar.get(), &DeviceMechanicalSonar::setSonarParams);
    mechsonar::SonarDataReplyMsg ping;
    ping.head[34] = 16;
    // The ping reports the model's own limits, leaving the bearing as the only reason to send the
    // parameters again.
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 30, head.leftLimit);
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 32, head.rightLimit);
    // A bearing outside the requested sector, in a ping of no bins.
    // Beyond the right limit and short of the left, the sector running up from the left.
    const int left = head.leftLimit;
    const int right = head.rightLimit < left ? head.rightLimit + 6400 : head.rightLimit;
    // The middle of the gap between the right limit and the left limit one turn later. With limits
    // 4800 and 0 the right one counts as 6400, (6400 + 4800 + 6400) / 2 is 8800, and 8800 % 6400
    // gives 2400.
    const auto outside = static_cast<std::uint16_t>((right + left + 6400) / 2 % 6400);
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 35, outside);
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 37, 0);
    sonar->onProcessSonarDataReplyMsg(ping);
    EXPECT_EQ(params.count(), 1) << "sector " << head.leftLimit << ".." << head.rightLimit << ", bearing " << outside;
}

TEST(MechanicalSonarModel, APassiveModelFollowsTheRangeGainAndChannelOfThePings)
{
    auto sonar = sonarOfType(8);
    sonar->setReplayMode(true);
    QSignalSpy props(sonar.get(), &DeviceBase::propertyChanged);
    mechsonar::SonarDataReplyMsg ping;
    ping.head[34] = 16;
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 13, 0x0080);   // channel 2
    // Above the 750 dm at which a type 8 sonar holds a requested range on its first channel. In
    // replay the recorded value is taken as it stands, since the samples were made with it.
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 15, 1000);
    // A raw gain of 105 is 105 * 100 / 210 = 50 %.
    ping.head[21] = 105;
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 30, 3200);
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 32, 4800);
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 35, 3200);
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 37, 8);
    ping.samples.assign(8, 9);
    sonar->onProcessSonarDataReplyMsg(ping);
    EXPECT_EQ(sonar->rangeDm(), 1000);
    EXPECT_EQ(sonar->settings().head.rangeDm, 1000);
    EXPECT_EQ(sonar->settings().head.numBins, 8);
    EXPECT_EQ(sonar->settings().head.leftLimit, 3200) << "the head's sector is followed";
    // Keeps the last value announced for each key, as a key may be announced more than once. A key
    // that was never announced reads as 0 and fails the checks below.
    std::map<int, QVariant> last;
    for (const QList<QVariant>& p : props)
        last[p.at(0).toInt()] = p.at(1);
    // The property is in metres, the reply in decimetres: 1000 becomes 100.0.
    EXPECT_DOUBLE_EQ(last[DeviceMechanicalSonar::KeyRange].toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(last[DeviceMechanicalSonar::KeyPingGain].toDouble(), 50.0);
    EXPECT_EQ(last[DeviceMechanicalSonar::KeyChannel2].toInt(), 1);
    // The followed sector 3200..4800 is bearing 0 to 90, so the rectangle reaches the full range
    // of 100 m on the right.
    const mechsonar::Rect rect = sonar->getScanBoundingRect();
    EXPECT_NEAR(rect.right, 100.0, 1e-9) << "the geometry follows the head's range";
}

TEST(MechanicalSonarModel, WithZoomOnPingsInsideTheZoomSectorAskForItAgainThreeTimes)
{
    // A zoom area drawn astern of the head gives a sector through step 0;
    // a bearing past it counts on from 6400.
    const auto sectorAstern = [] {
        auto sonar = sonarOfType(8);
        sonar->getStatus().onSetAlive(true);
        // Alive and with a user block received, so a ping is processed as data and does not end in
        // a reboot request.
        sonar->onProcessDigSonarBBUserMsg(mechsonar::DigSonarBBUserMsg{});
        sonar->onZoomArea(QRectF(-2.0, -10.0, 4.0, 8.0));
        return sonar;
    };
    // Copied by value, because the sonar it is read from is gone at the end of this statement.
    const devset::ZoomParamsInfo zoom = sectorAstern()->settings().zoom;
    ASSERT_GT(zoom.leftLimit, zoom.rightLimit) << "the sector does not pass step 0";
    // Taking 5600 and 800 as the limits, 5610 and 790 lie inside the sector; 900 and 5599 lie just
    // outside it, one past each end. Comparing without the wrap would get 790 wrong, since it is
    // below the left limit.
    const struct {
        std::uint16_t bearing;
        bool asks;
    } bearings[] = {{std::uint16_t((zoom.leftLimit + 10) % 6400), true},
                    {std::uint16_t(zoom.rightLimit - 10), true},
                    {std::uint16_t(zoom.rightLimit + 100), false},
                    {std::uint16_t(zoom.leftLimit - 1), false}};
    for (const auto& c : bearings) {
        auto sonar = sectorAstern();
        sonar->onZoomOn(true);
        // Created after the zoom is switched on, so that the request made by onZoomOn itself is
        // not counted.
        QSignalSpy asked(sonar.get(), &DeviceMechanicalSonar::zoomOn);
        mechsonar::SonarDataReplyMsg ping;
        ping.head[34] = 16;
        mechsonar::putAt<std::uint16_t>(ping.head.data(), 30, 0);
        mechsonar::putAt<std::uint16_t>(ping.head.data(), 32, 6399);
        mechsonar::putAt<std::uint16_t>(ping.head.data(), 35, c.bearing);
        mechsonar::putAt<std::uint16_t>(ping.head.data(), 37, 4);
        ping.samples.assign(4, 1);
        // Five pings against an expected three requests: the repeats stop by themselves, so a head
        // that does not answer is not asked for ever.
        for (int i = 0; i < 5; ++i)
            sonar->onProcessSonarDataReplyMsg(ping);
        EXPECT_EQ(asked.count(), c.asks ? 3 : 0) << "bearing " << c.bearing;
    }
}

TEST(MechanicalSonarModel, AZoomPartFillsTheZoomImageAndAPassiveModelTakesTheHeadsArea)
{
    auto sonar = sonarOfType(7);
    sonar->setReplayMode(true);
    QSignalSpy props(sonar.get(), &DeviceBase::propertyChanged);
    // The reply is laid out as raw bytes and decoded: scan head, 4 samples, zoom header, 3 zoom
    // samples. The counts at offset 37 of the head and offset 8 of the zoom header have to match
    // the bytes appended.
    std::vector<std::uint8_t> reply(mechsonar::kScanReplyHeadSize, 0);
    reply[mechsonar::kReplyTypeOffset] = mechsonar::ReplyScanData;
    reply[11] = 0x80;
    mechsonar::putAt<std::uint16_t>(reply.data(), 8, 1);
    reply[34] = 16;
    mechsonar::putAt<std::uint16_t>(reply.data(), 15, 300);
    mechsonar::putAt<std::uint16_t>(reply.data(), 32, 6399);
    mechsonar::putAt<std::uint16_t>(reply.data(), 35, 3216);
    mechsonar::putAt<std::uint16_t>(reply.data(), 37, 4);
    reply.insert(reply.end(), {5, 5, 5, 5});
    std::vector<std::uint8_t> header(mechsonar::kZoomHeaderSize, 0);
    header[0] = mechsonar::kZoomMarker;
    mechsonar::putAt<std::uint16_t>(header.data(), 8, 3);
    mechsonar::putAt<double>(header.data(), 10, 2.0);
    mechsonar::putAt<double>(header.data(), 18, 3.0);
    mechsonar::putAt<std::uint16_t>(header.data(), 26, 400);
    mechsonar::putAt<std::uint16_t>(header.data(), 28, 500);
    mechsonar::putAt<std::uint16_t>(header.data(), 30, 3200);
    mechsonar::putAt<std::uint16_t>(header.data(), 32, 3360);
    mechsonar::putAt<std::uint16_t>(header.data(), 34, 1);
    mechsonar::putAt<std::uint16_t>(header.data(), 36, 3);
    reply.insert(reply.end(), header.begin(), header.end());
    reply.insert(reply.end(), {7, 8, 9});
    const auto ping = mechsonar::decodeScanReply(reply.data(), reply.size());
    ASSERT_TRUE(ping);
    sonar->onProcessSonarDataReplyMsg(*ping);
    EXPECT_TRUE(sonar->zoomIsOn()) << "a replayed zoom part switches the zoom on";
    // The zoom sector 3200..3360 in steps of 16 gives 160 / 16 = 10 lines.
    EXPECT_EQ(sonar->zoomImage().lineCount(), 10u);
    ASSERT_EQ(sonar->zoomImage().binCount(), 3u);
    // Rows are 3 bins wide, so index 3 is the first bin of row 1, and (3216 - 3200) / 16 = 1.
    EXPECT_EQ(sonar->zoomImage().image()[3], 7) << "row 1 holds the ping at 3216";
    EXPECT_EQ(sonar->zoomArea(), QRectF(2.0, 3.0, 4.0, 5.0));
    // Other properties are announced as well, in no order the test relies on, so it is enough that
    // one of them is this area.
    bool announcedArea = false;
    for (const QList<QVariant>& p : props)
        announcedArea |= p.at(0).toInt() == DeviceMechanicalSonar::KeyZoomArea && p.at(1).toRectF() == QRectF(2, 3, 4, 5);
    EXPECT_TRUE(announcedArea);
}

TEST(MechanicalSonarModel, VersionsAndFpgaRepliesAreKeptAndReportedInTheirWords)
{
    auto sonar = sonarOfType(8);
    QStringList diagnostics;
    QObject::connect(sonar.get(), &DeviceMechanicalSonar::displayDiagnosticsString,
                     [&](QString text) { diagnostics << text; });
    mechsonar::VersionMsg version;
    version.bytes[8] = 0x21;
    mechsonar::putAt<std::uint16_t>(version.bytes.data(), 16, 77);
    version.bytes[18] = 12;
    sonar->onProcessSonarVersionMsg(version);
    EXPECT_FALSE(sonar->versionReceived()) << "node 12 is no head's node";
    // The same message with another node. The one from node 12 changed no stored version but was
    // still reported, which is why both appear in the diagnostics.
    version.bytes[18] = 4;
    sonar->onProcessSonarVersionMsg(version);
    EXPECT_TRUE(sonar->versionReceived());
    EXPECT_EQ(sonar->versionBuild(), 77);
    // The stored bytes begin at offset 8 of the message. The same shift applies below: byte 17
    // becomes index 9, and byte 73 becomes index 65.
    EXPECT_EQ(sonar->versionBytes()[0], 0x21);
    mechsonar::FpgaVersionMsg fpga;
    fpga.bytes[17] = 6;
    sonar->onProcessSonarFpgaVersionMsg(fpga);
    EXPECT_TRUE(sonar->fpgaVersionReceived());
    EXPECT_EQ(sonar->fpgaVersion()[9], 6);
    mechsonar::FpgaCalibrationMsg calibration;
    calibration.bytes[73] = 0x5A;
    sonar->onProcessSonarFpgaCalibrationMsg(calibration);
    EXPECT_EQ(sonar->fpgaCalibration()[65], 0x5A);
    // The text is trimmed and runs of blanks inside it shrink to one before it is reported.
    sonar->onProcessSonarAuxMsg("  heading   12.5 \r\n");
    EXPECT_EQ(diagnostics, (QStringList{"<< Version Reply, Node = 12", "<< Version Reply, Node = 4",
                                        "<< FPGA Version Message", "<< FPGA Calibration Message",
                                        "<< Aux Msg Reply, string = heading 12.5"}));
}

TEST(MechanicalSonarModel, TheAuxPortNamesItsSensorAndIsConfiguredWhileTransmitting)
{
    struct Case {
        int processor;
        int type;
    };
    // Processors 1 and 3 each stand for a device type; processor 2 has none and gives 0. Port 1
    // must stay at 0 whatever port 0 is set to.
    for (const Case& c : {Case{1, 39}, Case{3, 40}, Case{2, 0}}) {
        auto sonar = sonarOfType(7);
        sonar->setAuxPortProcessor(0, c.processor);
        EXPECT_EQ(sonar->getAuxDeviceType(0), c.type) << c.processor;
        EXPECT_EQ(sonar->getAuxDeviceType(1), 0);
    }
    auto sonar = sonarOfType(7);
    QSignalSpy updated(sonar.get(), &DeviceMechanicalSonar::updateAuxPortDevice);
    QSignalSpy configured(sonar.get(), &DeviceMechanicalSonar::configureAuxPort);
    // Enabling the port announces its device at once, but its configuration is held back until the
    // head transmits.
    sonar->setAuxPortEnabled(0, true);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(configured.count(), 0) << "not while the head is not transmitting";
    EXPECT_TRUE(sonar->auxPortHasDevice(0));
    sonar->getStatus().onSetEnabled(true);
    sonar->getStatus().setTransmitting(true);
    // Drops whatever the two status changes may have sent, so the next count belongs to the new
    // processor alone.
    configured.clear();
    sonar->setAuxPortProcessor(0, 3);
    ASSERT_GE(configured.count(), 1);
    const std::uint32_t processor = configured.last().at(0).value<mechsonar::SonarAuxConfigBlock>().processor;
    EXPECT_EQ(processor, 3u);
}

TEST(MechanicalSonarModel, TheProjectKeepsDisplayKeysZoomAreaMountingAndDynamicRange)
{
    auto saved = sonarOfType(7);
    // Each value set here is meant to differ from a new model's, so that a setting lost on the way
    // shows up. The fractions are exact in binary and compare equal after the trip through the
    // tree.
    saved->setDrawGrid(false);
    saved->setDrawSweep(false);
    saved->setDrawSmooth(true);
    saved->onSetProperty(DeviceMechanicalSonar::KeyPalette, QString("Bronze"));
    saved->setImageTransparency(0.5f);
    saved->onZoomArea(QRectF(1.0, 2.0, 3.0, 4.0));
    saved->position().OnSetPosition(QVector3D(1.5f, -2.0f, 0.0f));
    saved->position().OnSetHeading(30.0);
    saved->dynamicRange().setAuto(true);
    saved->onSetRangeDecimetres(450);
    boost::property_tree::ptree tree;
    saved->saveSettings(tree);
    // No control sets the grid's mirroring: a project file brings it.
    tree.put("draw_invert_x", true);

    auto loaded = sonarOfType(7);
    loaded->loadSettings(tree);
    EXPECT_FALSE(loaded->drawGrid());
    // Not touched before saving, so this checks that a setting left alone comes back as it was.
    EXPECT_TRUE(loaded->drawLabels());
    EXPECT_FALSE(loaded->drawSweep());
    EXPECT_TRUE(loaded->drawInvertX());
    EXPECT_TRUE(loaded->drawSmooth());
    EXPECT_EQ(loaded->paletteName(), "Bronze");
    EXPECT_FLOAT_EQ(loaded->imageTransparency(), 0.5f);
    EXPECT_EQ(loaded->zoomArea(), QRectF(1.0, 2.0, 3.0, 4.0));
    EXPECT_EQ(loaded->position().position(), QVector3D(1.5f, -2.0f, 0.0f));
    EXPECT_DOUBLE_EQ(loaded->position().heading(), 30.0);
    EXPECT_TRUE(loaded->dynamicRange().automatic());
    EXPECT_EQ(loaded->rangeDm(), 450);
    EXPECT_FALSE(loaded->zoomIsOn()) << "the zoom is always off after loading";
}

TEST(MechanicalSonarModel, AttachesToTheListedSourceNodesAndNamesTheListedHub)
{
    // Builds a list entry whose device ID and node differ, so the checks below can tell which of
    // the two a signal carries.
    const auto listed = [](int type, std::uint32_t id, std::uint16_t node) {
        ListedDevice entry;
        entry.device = std::make_shared<DeviceBase>(DeviceCatalogue().findType(type));
        entry.device->setDeviceID(id);
        entry.nodeId = node;
        return entry;
    };
    // Node 255 stands for an entry that is not bound and must be passed over; the entry of type 8
    // is a sonar and not a source.
    const std::vector<ListedDevice> devices{listed(34, 3, 60), listed(33, 4, 255), listed(6, 90, 61),
                                            listed(24, 252, 62), listed(8, 5, 63)};
    MechanicalSonarSurroundings surroundings;
    // The list is captured by value, as the function stays installed in the shared surroundings
    // beyond this statement.
    surroundings.listedDevices = [devices] { return devices; };
    setMechanicalSonarSurroundings(surroundings);

    auto sonar = sonarOfType(8);
    std::vector<int> nodes;
    QObject::connect(sonar.get(), &DeviceMechanicalSonar::attachToNode, [&](rdx::UInt16 node) { nodes.push_back(node); });
    sonar->onNodeAdded();
    EXPECT_EQ(nodes, (std::vector<int>{60, 61, 62})) << "the bound GPS, Tidewell and ZephalNav; not the sonar";

    std::vector<int> hubs;
    QObject::connect(sonar.get(), &DeviceMechanicalSonar::hubNodeChanged, [&](rdx::UInt16 node) { hubs.push_back(node); });
    sonar->onProcessDigSonarBBUserMsg(mechsonar::DigSonarBBUserMsg{});
    // The signal carries the hub's device ID, 90, and not its node, 61.
    EXPECT_EQ(hubs, std::vector<int>{90}) << "the first hub in list order";
    // The surroundings are shared by all sonars, so they are emptied for the tests that follow.
    setMechanicalSonarSurroundings({});
}
