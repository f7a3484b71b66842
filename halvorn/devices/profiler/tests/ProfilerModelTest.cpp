// The profiler model on its own: the send rule, range, gain and timing, the
// reply processing (user blocks, data replies, alive status), and the gain
// after a reload.
#include "framework/base/DeviceCatalogue.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"

#include "devices/mechanical/scan/ScanTiming.h"

#include <QSignalSpy>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <cstring>

using namespace gui;

namespace {

// A model with no controller and no client node. Tests call its slots directly and watch its
// signals, which stand for what would go to the head or the views. A new model is neither alive
// nor in replay, so it holds its sends back until a test changes one of the two.
std::shared_ptr<DeviceSubBottomProfiler> profiler()
{
    return std::make_shared<DeviceSubBottomProfiler>(DeviceCatalogue().findType(25));
}

// Fills the head fields the tests rely on: status at byte 13, range 300 dm at 15, gain byte 105 at
// 21 and the data length at 37. The length counts bytes, so 1000 bytes of two-byte samples
// announce 1000 and not 500. Gain 105 is half of the full 210 and reads back as 50 percent.
sbp::SonarDataReplyMsg dataReply(const std::vector<std::uint8_t>& samples, std::uint16_t headStatus = 0)
{
    sbp::SonarDataReplyMsg reply;
    mechsonar::putAt<std::uint16_t>(reply.head.data(), 13, headStatus);
    mechsonar::putAt<std::uint16_t>(reply.head.data(), 15, 300);
    reply.head[21] = 105;
    mechsonar::putAt<std::uint16_t>(reply.head.data(), 37, static_cast<std::uint16_t>(samples.size()));
    reply.data = samples;
    return reply;
}

// The user block of an analog head: the low channel takes the given frequency in kHz for both
// values, the high channel stays at 325. Receiving this type is what makes the model treat the
// head as analog.
mechsonar::SonarBBUserMsg analogBlock(std::uint16_t lfTxKHz)
{
    mechsonar::SonarBBUserMsg block;
    block.config.setFrequencies(0, lfTxKHz, lfTxKHz);
    block.config.setFrequencies(1, 325, 325);
    return block;
}

// Byte 2 is the node that a query is sent to, and bit 7 of byte 15 decides whether the model may
// query at all. With flags 0x80 a model without a user block asks for one; with 0x00 it does not.
QByteArray aliveStatus(std::uint8_t flags, std::uint8_t queried = 15)
{
    QByteArray status(16, '\0');
    status[2] = char(queried);
    status[7] = 15;
    status[15] = char(flags);
    return status;
}

// Reads the first argument of the call numbered index. Check the spy's count first, since at()
// needs an existing index; a type that does not convert gives a default-constructed T, not an
// error.
template <typename T>
T argumentOf(const QSignalSpy& spy, int index = 0)
{
    return qvariant_cast<T>(spy.at(index).at(0));
}

// Returns the last value announced for the key, as one action may announce it more than once. If
// the key was never announced the result is an invalid QVariant, which tests use to prove silence;
// converting it to a number would give 0 and hide that.
QVariant announced(const QSignalSpy& spy, int key)
{
    QVariant last;
    for (const QList<QVariant>& call : spy)
        if (call.at(0).toInt() == key)
            last = call.at(1);
    return last;
}

} // namespace

TEST(ProfilerModel, FiveChangesWhileTheHeadIsOffMakeOneParameterSendWhenItComesAlive)
{
    auto model = profiler();
    QSignalSpy params(model.get(), &DeviceSubBottomProfiler::setSonarParams);
    QSignalSpy gain(model.get(), &DeviceSubBottomProfiler::setSonarGain);
    // The gain is among the five changes on purpose: it has a smaller message of its own, yet
    // while the head is off it must be folded into the one parameter block.
    model->onSetRangeDecimetres(300);
    model->onSetGainPercent(50);
    model->onSetScreenLockOn(false);
    model->onSetResolution(1);
    model->onSet8BitOn(true);
    EXPECT_EQ(params.count() + gain.count(), 0);
    EXPECT_TRUE(model->parametersPending());

    // Becoming alive is what releases the pending send. The flag is cleared with it, so a later
    // status does not repeat the block.
    model->onSetV4Status(aliveStatus(0x80));
    ASSERT_EQ(params.count(), 1);
    EXPECT_EQ(gain.count(), 0) << "a pending send is always the whole block";
    const auto sent = argumentOf<devset::ParamsBInfo>(params);
    EXPECT_EQ(sent.rangeDm, 300);
    // 50 percent of 210 is 105, and the block carries it both as the channel's gain and as gainLo.
    EXPECT_EQ(sent.channel1Gain, 105);
    EXPECT_EQ(sent.gainLo, 105);
    EXPECT_TRUE(sent.headControl & devset::ParamsBInfo::kEightBitSamples);
    EXPECT_FALSE(model->parametersPending());

    // Alive now: each change goes at once.
    model->onSetRangeDecimetres(400);
    EXPECT_EQ(params.count(), 2);
    model->onSetGainPercent(40);
    ASSERT_EQ(gain.count(), 1);
    // 40 percent of 210 is 84. With the head alive, a gain change goes out as the short gain block
    // and leaves the parameter count alone.
    EXPECT_EQ(argumentOf<mechsonar::GainBInfo>(gain).bytes[4], 84);
}

TEST(ProfilerModel, APassiveModelSendsAtOnce)
{
    auto model = profiler();
    // Replay mode replaces being alive in the send rule: no status is delivered here, yet the
    // change is neither held back nor marked as pending.
    model->setReplayMode(true);
    QSignalSpy params(model.get(), &DeviceSubBottomProfiler::setSonarParams);
    model->onSetRangeDecimetres(300);
    EXPECT_EQ(params.count(), 1);
    EXPECT_FALSE(model->parametersPending());
}

TEST(ProfilerModel, RangeIsClampedAndTheViewsAreToldTheRangeTheHeadWasGiven)
{
    struct Case {
        ushort requested;
        ushort kept;
    };
    // Limits are 60 and 2000 dm: 10 is raised, 2500 is lowered and 333 passes unchanged. The
    // signal has to carry the kept value, or a view would draw a range the head does not use.
    const Case cases[] = {{10, 60}, {2500, 2000}, {333, 333}};
    for (const Case& c : cases) {
        auto model = profiler();
        QSignalSpy range(model.get(), &DeviceSubBottomProfiler::rangeChanged);
        QSignalSpy keys(model.get(), &DeviceBase::propertyChanged);
        model->onSetRangeDecimetres(c.requested);
        EXPECT_EQ(model->rangeDm(), c.kept);
        EXPECT_EQ(model->settings().head.rangeDm, c.kept);
        ASSERT_EQ(range.count(), 1);
        EXPECT_EQ(range.at(0).at(0).toUInt(), c.kept);
        // Properties are in metres while the slot takes decimetres: 2000 dm is announced as 200,
        // and 333 dm reads as 33 once made a whole number.
        EXPECT_EQ(announced(keys, DeviceSubBottomProfiler::KeyRange).toInt(), c.kept / 10);
    }
    auto model = profiler();
    // The property path takes metres: 12.39 m is 123.9 dm, which rounding would turn into 124.
    model->onSetProperty(DeviceSubBottomProfiler::KeyRange, 12.39);
    EXPECT_EQ(model->rangeDm(), 123) << "metres truncated to whole decimetres";
    EXPECT_EQ(model->onGetProperty(DeviceSubBottomProfiler::KeyMaxRange).toDouble(), 200.0);
    EXPECT_EQ(model->onGetProperty(DeviceSubBottomProfiler::KeyMinRange).toDouble(), 6.0);
}

TEST(ProfilerModel, TimingFollowsRangeAndScreenLockAndAnAnalogHeadGetsItsTransmitLength)
{
    auto model = profiler();
    model->onSetRangeDecimetres(200);
    EXPECT_TRUE(model->screenLock());
    // At 20 m with the lock on, the interval is 104 for 400 bins. Turning the lock off halves the
    // interval and gives 801 bins; the product stays near 41,600, so the same range is covered
    // more finely.
    EXPECT_EQ(model->settings().head.adInterval, 104);
    EXPECT_EQ(model->settings().head.numBins, 400);
    // Taken after the range is set, so the comparison below isolates the effect of the screen
    // lock.
    const std::uint16_t txBefore = model->settings().head.txLength;
    model->onSetScreenLockOn(false);
    EXPECT_EQ(model->settings().head.adInterval, 52);
    EXPECT_EQ(model->settings().head.numBins, 801);
    EXPECT_EQ(model->settings().head.txLength, txBefore) << "no transmit length before an analog block";

    // Nothing else is changed here: the arrival of the block alone must recompute the transmit
    // length, the slopes and the frequency words.
    model->onProcessSonarBBUserMsg(analogBlock(200));
    const auto& head = model->settings().head;
    EXPECT_EQ(head.txLength, 75);
    EXPECT_EQ(head.slopeLo, 70);
    EXPECT_EQ(head.slopeHi, 100);
    // The frequency as a fraction of 32 MHz scaled to 32 bits. The shift needs 64 bits, since
    // 200000 shifted by 32 does not fit in fewer; for 200 kHz the result is 26843545, with the
    // remainder dropped.
    const auto word = [](std::uint64_t hz) { return static_cast<std::uint32_t>((hz << 32) / 32000000u); };
    EXPECT_EQ(head.txLoFrequency, word(200000));
    // The receive word lies 455 kHz above the channel's frequency: 200 + 455 gives 655 kHz, and
    // the high channel 325 + 455 gives 780 kHz.
    EXPECT_EQ(head.rxLoFrequency, word(655000));
    EXPECT_EQ(head.rxHiFrequency, word((325 + 455) * 1000));
    EXPECT_EQ(model->headKind(), DeviceSubBottomProfiler::HeadKind::Analog);
}

TEST(ProfilerModel, TheGainByteIsWrittenToTheSelectedChannel)
{
    auto model = profiler();
    model->getStatus().onSetAlive(true);
    model->onSetGainPercent(40);
    EXPECT_EQ(model->settings().head.channel1Gain, 84);
    // True selects channel 2, so the next gain goes to channel2Gain and gainHi. Channel 1 must
    // keep its 84, or switching frequency would lose the other channel's setting.
    model->onSetFrequency(true);
    model->onSetGainPercent(100);
    EXPECT_EQ(model->settings().head.channel2Gain, 210);
    EXPECT_EQ(model->settings().head.gainHi, 210);
    EXPECT_EQ(model->settings().head.channel1Gain, 84);
    // Channels are numbered from 1 in this call, and 210 is the full scale.
    EXPECT_EQ(model->gainPercent(2), 100u);
}

TEST(ProfilerModel, TheGainSurvivesAReloadInBothCopies)
{
    auto model = profiler();
    model->getStatus().onSetAlive(true);
    model->onSetGainPercent(50);
    boost::property_tree::ptree saved;
    model->saveSettings(saved);

    // A second model, so only the property tree can carry the gain over. Both channel1Gain and
    // gainLo are checked, because a reload that restored just one would leave the two disagreeing.
    auto reloaded = profiler();
    reloaded->loadSettings(saved);
    EXPECT_EQ(reloaded->gainPercent(1), 50u);
    EXPECT_EQ(reloaded->settings().head.channel1Gain, 105);
    EXPECT_EQ(reloaded->settings().head.gainLo, 105);
}

TEST(ProfilerModel, DataRepliesBecomeTheTraceWithItsStatistics)
{
    auto model = profiler();
    // Needed before any data: a model that is not in replay answers a data reply with a reboot
    // request until it holds a user block.
    model->onProcessDigPsbpBBUserMsg(sbp::DigSonarPsbpBBUserMsg());
    QSignalSpy keys(model.get(), &DeviceBase::propertyChanged);
    QSignalSpy diagnostics(model.get(), &DeviceSubBottomProfiler::displayDiagnosticsString);
    // The first five samples are left out of the statistics: 10, 20 and 30 give mean 20 and peak
    // 30, while all eight would give a mean of 7.5. The trace still keeps all of them.
    model->onProcessSonarDataReplyMsg(dataReply({0, 0, 0, 0, 0, 10, 20, 30}));
    EXPECT_EQ(model->trace(), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 10, 20, 30}));
    const QVariantList meanPeak = announced(keys, DeviceSubBottomProfiler::KeyMeanPeak).toList();
    ASSERT_EQ(meanPeak.size(), 2);
    EXPECT_EQ(meanPeak[0].toUInt(), 20u);
    EXPECT_EQ(meanPeak[1].toUInt(), 30u);
    ASSERT_GE(diagnostics.count(), 1);
    EXPECT_EQ(diagnostics.last().at(0).toString(), "<< Ping Reply");

    // Two-byte samples: the first byte of each pair counts upwards and wraps at 256, the second is
    // 0xEE. The trace must keep the first bytes only, so any 0xEE out of its place in the count
    // shows a wrong stride or offset.
    std::vector<std::uint8_t> wide(1000);
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<std::uint8_t>(i % 2 ? 0xEE : i / 2);
    model->onProcessSonarDataReplyMsg(dataReply(wide, sbp::kTwoByteSamples));
    ASSERT_EQ(model->trace().size(), 500u);
    EXPECT_EQ(model->samplesPerChannel(), 500u);
    for (std::size_t i = 0; i < 500; ++i)
        ASSERT_EQ(model->trace()[i], static_cast<std::uint8_t>(i)) << i;

    // Clears the announcements of the earlier replies; otherwise their mean and peak would be
    // found again and the check for silence could not pass.
    keys.clear();
    model->onProcessSonarDataReplyMsg(dataReply({1, 2, 3, 4, 5}));
    EXPECT_FALSE(announced(keys, DeviceSubBottomProfiler::KeyMeanPeak).isValid()) << "five samples: no statistics";
    EXPECT_FALSE(announced(keys, DeviceSubBottomProfiler::KeyRange).isValid()) << "only a passive model follows";
}

TEST(ProfilerModel, AReplayedDataReplyDrivesRangeGainAndChannel)
{
    auto model = profiler();
    model->setReplayMode(true);
    QSignalSpy keys(model.get(), &DeviceBase::propertyChanged);
    QSignalSpy range(model.get(), &DeviceSubBottomProfiler::rangeChanged);
    // No user block is given: in replay the reply is processed without one. The model takes its
    // settings from the reply: 300 dm becomes 30 m, gain byte 105 becomes 50 percent, 20 samples
    // become 20 bins, and the status flag selects channel 2.
    model->onProcessSonarDataReplyMsg(dataReply(std::vector<std::uint8_t>(20, 1), sbp::kChannel2));
    EXPECT_EQ(model->rangeDm(), 300);
    EXPECT_EQ(model->settings().head.numBins, 20);
    EXPECT_DOUBLE_EQ(announced(keys, DeviceSubBottomProfiler::KeyRange).toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(announced(keys, DeviceSubBottomProfiler::KeyPingGain).toDouble(), 50.0);
    EXPECT_EQ(announced(keys, DeviceSubBottomProfiler::KeyChannel2).toInt(), 1);
    EXPECT_EQ(range.count(), 1);
}

TEST(ProfilerModel, TheFirstReplyWithoutAUserBlockOnlyAsksForAReboot)
{
    auto model = profiler();
    QSignalSpy reboot(model.get(), &DeviceSubBottomProfiler::rebootSonar);
    QSignalSpy diagnostics(model.get(), &DeviceSubBottomProfiler::displayDiagnosticsString);
    QSignalSpy data(model.get(), &DeviceSubBottomProfiler::processSonarDataReplyMsg);
    // Seven samples would be enough for statistics, so the silence below comes from the absent
    // user block and not from a short reply.
    model->onProcessSonarDataReplyMsg(dataReply({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(reboot.count(), 1);
    EXPECT_EQ(diagnostics.count(), 0);
    EXPECT_EQ(data.count(), 0);
    EXPECT_TRUE(model->trace().empty());
}

TEST(ProfilerModel, AnAliveStatusWithBit7BeforeAnyUserBlockQueriesTheHead)
{
    auto model = profiler();
    QSignalSpy query(model.get(), &DeviceSubBottomProfiler::queryUserCfg);
    // The status names node 17, and the query has to go to that node rather than to the 15 used
    // elsewhere.
    model->onSetV4Status(aliveStatus(0x80, 17));
    ASSERT_EQ(query.count(), 1);
    EXPECT_EQ(query.at(0).at(0).toUInt(), 17u);
    EXPECT_TRUE(model->getStatus().isAlive());

    model->onSetV4Status(aliveStatus(0x00));
    EXPECT_EQ(query.count(), 1) << "bit 7 clear";
    // From here the block is known, so even a status with bit 7 set must not query again. The type
    // of block also settles the head kind as digital.
    model->onProcessDigPsbpBBUserMsg(sbp::DigSonarPsbpBBUserMsg());
    model->onSetV4Status(aliveStatus(0x80));
    EXPECT_EQ(query.count(), 1) << "the block is known";
    EXPECT_EQ(model->headKind(), DeviceSubBottomProfiler::HeadKind::Digital);
}

TEST(ProfilerModel, AnUnchangedUserBlockIsNotSentAgain)
{
    auto model = profiler();
    QSignalSpy sent(model.get(), &DeviceSubBottomProfiler::setDigSonUserConfig);
    sbp::DigSonPsbpUserCfg block;
    // A default block equals what a new model already holds, so there is nothing to send.
    model->onSetDigSonUserConfig(block);
    EXPECT_EQ(sent.count(), 0);
    // Byte 153 is read back as the connection type, and the word 5 at byte 36 as 38400 baud. One
    // send for both changes shows that the block goes out as a whole.
    block.bytes[153] = 2;
    mechsonar::putAt<std::uint16_t>(block.bytes.data(), 36, 5);
    model->onSetDigSonUserConfig(block);
    EXPECT_EQ(sent.count(), 1);
    EXPECT_EQ(model->settings().connectionType, 2u);
    EXPECT_EQ(model->auxPort().baudRate, 38400);
}

TEST(ProfilerModel, AFixedPositionIsNotOverriddenByPositioningFixes)
{
    auto model = profiler();
    model->onSetGpsSource("ZephalNav");
    std::vector<VQF::GpsDataRecord> fixes;
    QObject::connect(model.get(), &DeviceSubBottomProfiler::processGPSRec,
                     [&](VQF::GpsDataRecord fix, mechsonar::TP3S) { fixes.push_back(fix); });
    // Setting a fixed latitude is enough to switch the reference to eFixed, and the position is
    // announced at once.
    model->onSetFixedLatitude(-33.5);
    ASSERT_EQ(fixes.size(), 1u);
    EXPECT_EQ(model->settings().positionReference, devset::DeviceSubBottomProfilerSettings::eFixed);
    EXPECT_DOUBLE_EQ(fixes[0].latitudeDeg, -33.5);

    mechsonar::ZeRavQXNavDataMsg nav;
    // The double at byte 175 comes back as the latitude. It differs from the fixed -33.5, so the
    // two sources cannot be confused.
    mechsonar::putAt<double>(nav.bytes.data(), 167, 10.0);
    mechsonar::putAt<double>(nav.bytes.data(), 175, 50.0);
    model->onProcessNavDataMsg(nav);
    EXPECT_EQ(fixes.size(), 1u) << "fixed mode";
    // Switching back announces nothing by itself: the count reaches two only with the nav message
    // that follows.
    model->onSetPositionReference(devset::DeviceSubBottomProfilerSettings::eGps);
    model->onProcessNavDataMsg(nav);
    ASSERT_EQ(fixes.size(), 2u);
    EXPECT_DOUBLE_EQ(fixes[1].latitudeDeg, 50.0);
    EXPECT_DOUBLE_EQ(model->lastGpsPosition().latitude(), 50.0);
}

TEST(ProfilerModel, TheFirstPortListOpensTheConfiguredPortOnlyWhenListed)
{
    struct Case {
        const char* what;
        std::string port;
        QStringList listed;
        int opens;
    };
    // An empty configured port takes the first entry, COM3, while a port that is not in the list
    // opens nothing and is not replaced by another.
    const Case cases[] = {
        {"listed", "COM4", {"COM3", "COM4"}, 1},
        {"not listed", "COM9", {"COM3", "COM4"}, 0},
        {"none", "<None>", {"<None>", "COM4"}, 0},
        {"empty takes the first", "", {"COM3", "COM4"}, 1},
    };
    for (const Case& c : cases) {
        auto model = profiler();
        model->onSetSerialPort(c.port);
        std::vector<std::string> opened;
        QObject::connect(model.get(), &DeviceSubBottomProfiler::openDevice,
                         [&](std::string port, int, uint) { opened.push_back(port); });
        model->onPortsUpdated(c.listed);
        EXPECT_EQ(int(opened.size()), c.opens) << c.what;
        if (!opened.empty()) {
            EXPECT_EQ(opened[0], c.port.empty() ? "COM3" : c.port) << c.what;
        }
        // The same list again must leave the count unchanged; otherwise a refresh of the ports
        // would reopen a device already in use.
        model->onPortsUpdated(c.listed);
        EXPECT_EQ(int(opened.size()), c.opens) << c.what << ": only the first list opens";
    }
}

TEST(ProfilerModel, GpsRecordsOfTheNamedSourceMoveTheLastPositionAndARelabelFollows)
{
    auto model = profiler();
    // Makes the model alive, so the renamed source further down is sent at once instead of being
    // held back.
    model->getStatus().onSetAlive(true);
    model->onSetGpsSource("Bow");
    std::vector<double> latitudes;
    QObject::connect(model.get(), &DeviceSubBottomProfiler::processGPSRec,
                     [&](VQF::GpsDataRecord fix, mechsonar::TP3S) { latitudes.push_back(fix.latitudeDeg); });
    mechsonar::GpsRecord record;
    record.record.latitudeDeg = 57.25;
    record.record.longitudeDeg = -2.5;
    std::strcpy(record.record.sourceName, "Stern");
    model->onProcessGPSRecord(record);
    EXPECT_TRUE(latitudes.empty()) << "another source";
    std::strcpy(record.record.sourceName, "Bow");
    model->onProcessGPSRecord(record);
    ASSERT_EQ(latitudes.size(), 1u);
    EXPECT_DOUBLE_EQ(model->lastGpsPosition().latitude(), 57.25);
    EXPECT_DOUBLE_EQ(model->lastGpsPosition().longitude(), -2.5);

    QSignalSpy config(model.get(), &DeviceSubBottomProfiler::setSonarConfig);
    // The new label comes first and the old one second. The model follows because the old label
    // without its prefix is its current source, and it sends the new name to the head.
    model->onDeviceLabelChanged("GPS - Mast", "GPS - Bow");
    EXPECT_EQ(model->settings().gpsSource, "Mast");
    ASSERT_EQ(config.count(), 1);
    EXPECT_STREQ(argumentOf<mechsonar::SonarConfigBlock>(config).gpsSource, "Mast");
    // The old label names another GPS, so the source must stay as it is.
    model->onDeviceLabelChanged("GPS - Keel", "GPS - Other");
    EXPECT_EQ(model->settings().gpsSource, "Mast");
}
