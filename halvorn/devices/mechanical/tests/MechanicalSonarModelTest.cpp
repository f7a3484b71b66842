// The scanning-sonar model on its own: the pending-and-send rule in the
// alive, not-alive and passive states, range clamps and user blocks.
#include "devices/base/DeviceCatalogue.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace gui;

namespace {

std::shared_ptr<DeviceMechanicalSonar> sonarOfType(int type)
{
    return std::make_shared<DeviceMechanicalSonar>(DeviceCatalogue().findType(type));
}

enum class State { NotAlive, Alive, Passive };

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
        QSignalSpy params(sonar.get(), &DeviceMechanicalSonar::setSonarParams);
        QSignalSpy gain(sonar.get(), &DeviceMechanicalSonar::setSonarGain);
        sonar->onSetRangeDecimetres(300);
        sonar->onSetGainPercent(50);
        EXPECT_EQ(params.count(), c.sentAtOnce ? 1 : 0) << int(c.state);
        EXPECT_EQ(gain.count(), c.sentAtOnce ? 1 : 0) << int(c.state);
        EXPECT_EQ(sonar->parametersPending(), !c.sentAtOnce) << int(c.state);
        if (c.sentAtOnce)
            continue;
        // The head's alive status sends what was held, with the latest values.
        QSignalSpy config(sonar.get(), &DeviceMechanicalSonar::setSonarConfig);
        sonar->onConnectedToNode();   // not alive: the configuration waits too
        EXPECT_TRUE(sonar->configurationPending());
        QByteArray status(16, '\0');
        status[7] = 2;
        sonar->onSetV4Status(status);
        ASSERT_GE(params.count(), 1);
        const auto sent = params.last().at(0).value<devset::ParamsBInfo>();
        EXPECT_EQ(sent.rangeDm, 300);
        EXPECT_EQ(sent.channel1Gain, 105);
        EXPECT_FALSE(sonar->parametersPending());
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
        sonar->onSetFrequency(c.channel2);
        sonar->onSetRangeDecimetres(c.requested);
        EXPECT_EQ(sonar->rangeDm(), c.kept) << c.type << " " << c.requested;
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
    sonar->onSetStartBearing(179.99);
    EXPECT_EQ(sonar->settings().head.leftLimit, 6399);
    sonar->onSetAperture(179.99, 0.0, false);
    EXPECT_EQ(sonar->settings().head.leftLimit, 6399);
    EXPECT_EQ(sonar->settings().head.rightLimit, 3200);
}

TEST(MechanicalSonarModel, AnOlderDesignUserBlockSetsTuningWordsSlopeAndTransmitLength)
{
    auto sonar = sonarOfType(8);
    mechsonar::SonarBBUserMsg reply;
    reply.config.setFrequencies(0, 325, 325);
    QSignalSpy userBlock(sonar.get(), &DeviceBase::propertyChanged);
    sonar->onProcessSonarBBUserMsg(reply);
    const auto& head = sonar->settings().head;
    EXPECT_EQ(head.txLoFrequency, 43620761u);
    EXPECT_EQ(head.rxLoFrequency, 104689827u);
    EXPECT_EQ(head.slopeLo, 90);
    EXPECT_EQ(head.word14, 90);
    EXPECT_TRUE(sonar->sonUserReceived());
    sonar->onSetRangeDecimetres(200);
    EXPECT_EQ(sonar->settings().head.txLength, 75);
    EXPECT_FALSE(userBlock.isEmpty());
}

TEST(MechanicalSonarModel, AnEqualDigitalUserBlockSendsNothing)
{
    auto sonar = sonarOfType(8);
    QSignalSpy sent(sonar.get(), &DeviceMechanicalSonar::setDigSonUserConfig);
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
    mechsonar::SonarDataReplyMsg ping;
    ping.head[34] = 16;
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 32, 6399);
    sonar->onProcessSonarDataReplyMsg(ping);
    sonar->onProcessSonarDataReplyMsg(ping);
    EXPECT_EQ(reboot.count(), 1);
    EXPECT_TRUE(sonar->getStatus().isBusy());
}

TEST(MechanicalSonarModel, TheHandControllerActsOnlyOnTheFocusedSonar)
{
    auto sonar = sonarOfType(8);
    sonar->dynamicRange().setAuto(false);
    sonar->dynamicRange().setLimits(40, 200);
    mechsonar::RatDataMsg reply;
    mechsonar::putAt<std::uint16_t>(reply.bytes.data(), 12, 0x81);
    mechsonar::putAt<std::int16_t>(reply.bytes.data(), 16, -3);   // gain knob
    mechsonar::putAt<std::int16_t>(reply.bytes.data(), 18, -2);   // dynamic-range knob
    QSignalSpy keys(sonar.get(), &DeviceBase::propertyChanged);

    DeviceMechanicalSonar::setRemoteControlFocus(nullptr);
    sonar->onProcessRatDataMsg(reply);
    EXPECT_EQ(keys.count(), 0) << "no focused view";

    const std::uint32_t own = sonar->getDeviceID();
    DeviceMechanicalSonar::setRemoteControlFocus([own](std::uint32_t id) { return id == own + 1; });
    sonar->onProcessRatDataMsg(reply);
    EXPECT_EQ(keys.count(), 0) << "the focused view shows another sonar";

    DeviceMechanicalSonar::setRemoteControlFocus([own](std::uint32_t id) { return id == own; });
    sonar->onProcessRatDataMsg(reply);
    DeviceMechanicalSonar::setRemoteControlFocus(nullptr);
    ASSERT_EQ(keys.count(), 3);
    EXPECT_EQ(keys.at(0).at(0).toInt(), 59);
    EXPECT_EQ(keys.at(1).at(0).toInt(), 53);
    EXPECT_EQ(keys.at(1).at(1).toInt(), 3);
    EXPECT_EQ(keys.at(2).at(0).toInt(), 94);
    const QVariantList limits = keys.at(2).at(1).toList();
    ASSERT_EQ(limits.size(), 2);
    EXPECT_EQ(limits[0].toUInt(), 40u);
    EXPECT_EQ(limits[1].toUInt(), 199u);
}

TEST(MechanicalSonarModel, ADrawnZoomAreaBecomesTheZoomRequestOnlyForAnActiveZoomCapableModel)
{
    auto sonar = sonarOfType(8);
    sonar->onSetAperture(0.0, 90.0, false);
    QSignalSpy zoomOn(sonar.get(), &DeviceMechanicalSonar::zoomOn);
    QSignalSpy zoomOff(sonar.get(), &DeviceMechanicalSonar::zoomOff);
    sonar->onZoomOn(true);
    ASSERT_EQ(zoomOn.count(), 1);
    sonar->onZoomArea(QRectF(2, 3, 3, 3));
    ASSERT_EQ(zoomOn.count(), 2);
    const auto request = zoomOn.last().at(0).value<devset::ZoomParamsInfo>();
    EXPECT_EQ(request.positionX, 2.0);
    EXPECT_EQ(request.width, 300);
    EXPECT_EQ(sonar->settings().zoom.leftLimit, request.leftLimit);
    EXPECT_EQ(sonar->zoomArea(), QRectF(2, 3, 3, 3));
    sonar->onZoomArea(QRectF(2, 3, 3, 3));
    EXPECT_EQ(zoomOn.count(), 2) << "the same area asks for nothing";
    sonar->onZoomOn(false);
    EXPECT_EQ(zoomOff.count(), 1);

    auto passive = sonarOfType(8);
    passive->setReplayMode(true);
    const devset::ZoomParamsInfo before = passive->settings().zoom;
    passive->onZoomArea(QRectF(2, 3, 3, 3));
    EXPECT_EQ(passive->settings().zoom.leftLimit, before.leftLimit);
    EXPECT_TRUE(passive->zoomArea().isNull());
}
