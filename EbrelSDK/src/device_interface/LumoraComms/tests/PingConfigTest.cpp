// The ping configuration: defaults on the wire, the automatic rules and
// the inter-packet gap control.
#include "NetworkFixture.h"

#include "config/InterPacketGapController.h"

#include <cmath>

namespace lmr::test {
namespace {

// The default-configuration test spells this id out as the bytes 0x34, 0x12, so a change here must
// be made there too.
constexpr uint16_t Id = 0x1234;
using C = LmrPingConfig;

class LmrPingConfigTest : public NetworkFixture {
protected:
    // Drops what was sent while the sonar was made ready, so that the message counts in a test
    // cover only the traffic the test itself causes.
    void start(int32_t model, int32_t mode = 1)
    {
        sonar = readySonar(Id, model, mode);
        transport().clearSent();
    }
    // Copies out the messages whose first byte is the given type, in the order the transport lists
    // them. Empty datagrams are passed over because they have no type byte to read.
    std::vector<std::vector<uint8_t>> sentOfType(uint8_t type)
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& d : transport().sent())
            if (!d.bytes.empty() && d.bytes[0] == type)
                out.push_back(d.bytes);
        return out;
    }
    // Returns a snapshot by value: one fetched before a setter runs does not show that setter's
    // effect, so the tests call this again for each check.
    C config() const { return sonar->pingConfig(); }
    uint16_t interPacketGap() const
    {
        return sonar->readConfiguration(
            [](const DeviceConfiguration& c) { return c.network.word(NetworkConfigMessage::InterPacketGap); });
    }

    // Null until start() has run; config() and interPacketGap() go through it, so a test calls
    // start() first.
    std::shared_ptr<CLmrSonar> sonar;
};

TEST_F(LmrPingConfigTest, NewSonarSendsTheDefaultConfiguration)
{
    start(0);
    sonar->SendPingConfig();
    const auto sent = sentOfType(0x21);
    ASSERT_EQ(sent.size(), 1u);
    // The whole message is compared, so a changed default, a moved field or a different length
    // fails here. Words go low byte first, and byte 6 is the destination, 2 for model 0.
    const std::vector<uint8_t> expected{
        0x21, 0x01, 0x34, 0x12, 0x00, 0x00, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0, 0,
        0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x21, 0x00, 0x40, 0x0D, 0x03, 0x00, 0x04, 0x00, 0x00, 0x00, 0xE8, 0x03,
        0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFA, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x98, 0x3A, 0x01, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x1D, 0x00, 0x00, 0x05, 0x00, 0x1E, 0x11};
    EXPECT_EQ(sent[0], expected);
}

TEST_F(LmrPingConfigTest, NothingIsSentBeforeTheLinkIsUp)
{
    start(0);
    // The sonar was made ready by start(), so its state is set back by hand; the send is then
    // expected to leave nothing on the transport.
    sonar->setDeviceState(2);
    sonar->SendPingConfig();
    EXPECT_TRUE(sentOfType(0x21).empty());
}

struct RangeCase {
    float range;
    uint16_t code;
    bool chirp;
};

class LmrRangeCodes : public LmrPingConfigTest, public ::testing::WithParamInterface<RangeCase> {};

// The code is the low three bits of the range word. The chirp decision shows in three places that
// must agree: the return value, the top bit of that word and bit 0x100 of the compression word.
// The table steps over the limits on both sides: 9.99 m gives code 7 and 10 m gives 6, 49.9 m
// gives 1 and 50 m gives 0.
TEST_P(LmrRangeCodes, RangeGivesCodeAndChirpDecision)
{
    start(0);
    const auto c = GetParam();
    EXPECT_EQ(sonar->AutoPingConfig(c.range, 50, 1500.0f), c.chirp ? 1 : 0);
    const uint16_t word = config().u16(C::RangeCodeWord);
    EXPECT_EQ(word & 7, c.code);
    EXPECT_EQ((word & 0x8000) != 0, c.chirp);
    EXPECT_EQ((config().u16(C::CompressionWord) & 0x100) != 0, c.chirp);
}

// Model 0 at 723 kHz and 1500 m/s: chirp once t / f x 750 m/s passes 7.5 mm.
INSTANTIATE_TEST_SUITE_P(Table, LmrRangeCodes,
                         ::testing::Values(RangeCase{5.0f, 7, false}, RangeCase{9.99f, 7, false},
                                           RangeCase{10.0f, 6, false}, RangeCase{17.0f, 5, true},
                                           RangeCase{49.9f, 1, true}, RangeCase{50.0f, 0, true}));

TEST_F(LmrPingConfigTest, ChirpBitSurvivesTheRangeCode)
{
    start(0);
    // The table above gives no chirp at 5 m, so the top bit in 0x8007 can only come from the mode
    // set here; the 7 is the range code. The refused mode 3 must leave mode 1 in place.
    sonar->ConfigureChirpMode(1);
    sonar->AutoPingConfig(5.0f, 50, 1500.0f);
    EXPECT_EQ(config().u16(C::RangeCodeWord), 0x8007);
    EXPECT_FALSE(sonar->ConfigureChirpMode(3));
    EXPECT_EQ(sonar->chirpMode(), 1);
}

// A range outside the limits is pulled to the nearer one, while a gain outside them is ignored and
// the last good gain stays: 0 and 101 both leave 40. The upper range limit depends on the model,
// 150 m for model 0 and 100 m for model 31.
TEST_F(LmrPingConfigTest, AutoPingConfigClampsRangeAndKeepsGainOutsideItsLimits)
{
    start(0);
    sonar->AutoPingConfig(0.5f, 40, 1500.0f);
    EXPECT_EQ(sonar->requestedRange(), 1.0);
    EXPECT_EQ(sonar->requestedGain(), 40);
    sonar->AutoPingConfig(200.0f, 0, 1500.0f);
    EXPECT_EQ(sonar->requestedRange(), 150.0);
    EXPECT_EQ(sonar->requestedGain(), 40);
    sonar->AutoPingConfig(20.0f, 101, 1480.5f);
    EXPECT_EQ(sonar->requestedGain(), 40);
    // The speed of sound is kept in tenths of a metre per second, so 1480.5 becomes 14805.
    EXPECT_EQ(config().u16(C::SpeedOfSound), 14805);
    sonar->SetHeadType(31);
    sonar->AutoPingConfig(200.0f, 50, 1500.0f);
    EXPECT_EQ(sonar->requestedRange(), 100.0);
}

struct TxCase {
    int32_t model;
    double range;
    bool highResolution;
    uint16_t length;
};

class LmrTransmitLength : public LmrPingConfigTest, public ::testing::WithParamInterface<TxCase> {};

TEST_P(LmrTransmitLength, ByModelAndRange)
{
    const auto c = GetParam();
    start(c.model);
    // The flag has to be set before the length is worked out, because the length depends on it:
    // model 30 at 30 m gets 28 without high resolution and half of that, 14, with it.
    if (c.highResolution)
        sonar->editPingConfig([](C& p) { p.setU16(C::BeamFormerFlags, 1); return 0; });
    EXPECT_EQ(sonar->AutoTXLength(c.range), c.length);
    EXPECT_EQ(config().transmitLength(), c.length);
    EXPECT_EQ(config().u8(C::TxMark), 29);
    EXPECT_EQ(config().u8(C::VelocimeterTxPeriod), 30);
}

INSTANTIATE_TEST_SUITE_P(Table, LmrTransmitLength,
                         ::testing::Values(TxCase{1, 5, false, 4}, TxCase{1, 30, false, 18}, TxCase{1, 75, false, 80},
                                           TxCase{1, 120, false, 128}, TxCase{30, 30, false, 28},
                                           TxCase{30, 30, true, 14}));

TEST_F(LmrPingConfigTest, TransmitLengthZeroSwitchesTheTransmitOff)
{
    start(1);
    // The low byte of 0x100 is zero and the call counts as length zero: the length word and both
    // transmit marks are cleared. The later call with 12 shows that this does not last, as the
    // mark returns to 29.
    EXPECT_EQ(sonar->SetTXLength(0x100), 0u);
    EXPECT_EQ(config().u16(C::TxLengthWord), 0);
    EXPECT_EQ(config().u8(C::TxMark), 0);
    EXPECT_EQ(config().u8(C::VelocimeterTxMark), 0);
    EXPECT_NE(sonar->SetTXLength(12), 0u);
    EXPECT_EQ(config().u8(C::TxMark), 29);
}

// Outside production mode the sonar's status can hold the transmit off;
// the multi-beam override (kept by the current models) and production mode
// let it through.
struct HeldOffCase {
    int32_t model;
    int32_t softwareMode;
    uint16_t statusModeWord;
    bool overrideBit;
    bool transmitOn;
};

class LmrTransmitHeldOff : public LmrPingConfigTest, public ::testing::WithParamInterface<HeldOffCase> {};

TEST_P(LmrTransmitHeldOff, ByStatusModeWordSoftwareModeAndOverride)
{
    const auto c = GetParam();
    start(c.model, c.softwareMode);
    // The word is written straight into the settings, in place of a status message from the sonar.
    sonar->settings().statusModeWord = c.statusModeWord;
    // The override bit lives in the same word as the transmit length, so it has to be there before
    // SetTXLength() is called to count in its decision.
    if (c.overrideBit)
        sonar->editPingConfig([](C& p) { p.setU16(C::TxLengthWord, C::MultiBeamOverrideBit | 4); });
    EXPECT_EQ(sonar->SetTXLength(12) != 0, c.transmitOn);
    EXPECT_EQ(config().u8(C::TxMark) != 0, c.transmitOn);
    EXPECT_EQ(config().transmitLength(), c.transmitOn ? 12 : 0);
}

// Bits 0x0002 and 0x0004 each hold the transmit off alone, while 0x0009 has neither and lets it
// through. With both set, model 30 transmits only with the override bit, and model 1 transmits in
// software mode 3.
INSTANTIATE_TEST_SUITE_P(Cases, LmrTransmitHeldOff,
                         ::testing::Values(HeldOffCase{1, 1, 0x0000, false, true}, HeldOffCase{1, 1, 0x0002, false, false},
                                           HeldOffCase{1, 1, 0x0004, false, false}, HeldOffCase{1, 1, 0x0009, false, true},
                                           HeldOffCase{30, 1, 0x0006, false, false}, HeldOffCase{30, 1, 0x0006, true, true},
                                           HeldOffCase{1, 3, 0x0006, false, true}));

// The automatic path sets a transmit length as well, so it must respect the same hold; otherwise a
// mere change of range would switch the transmit back on.
TEST_F(LmrPingConfigTest, AutomaticTransmitLengthIsHeldOffByTheStatusToo)
{
    start(1);
    sonar->settings().statusModeWord = 0x0002;
    sonar->AutoPingConfig(30.0f, 50, 1500.0f);
    EXPECT_EQ(config().u16(C::TxLengthWord), 0);
    EXPECT_EQ(config().u8(C::VelocimeterTxMark), 0);
}

TEST(LmrProfileTiming, UnknownSampleRateOrTooLongARangeGivesTheLongestTime)
{
    // 1000 lines at 100000 samples per second take 10 ms, and 20 is added. A zero rate must not be
    // divided by, and 65535 lines at 500 samples per second would take 131070 ms, more than 16
    // bits hold; both give 65535.
    EXPECT_EQ(SonarPingConfiguration::profileTiming(1000, 100000.0), 20 + 10);
    EXPECT_EQ(SonarPingConfiguration::profileTiming(1000, 0.0), 65535);
    EXPECT_EQ(SonarPingConfiguration::profileTiming(0, 0.0), 65535);
    EXPECT_EQ(SonarPingConfiguration::profileTiming(65535, 500.0), 65535);
}

// No configuration setter runs between the two sends, so the flag has to be picked up from the
// settings when the message is built. The check therefore reads the sent bytes, not config(); the
// field constants serve as byte offsets into the message.
TEST_F(LmrPingConfigTest, SerialLinkCompressionWordCarriesTheH264Flag)
{
    start(31);
    sonar->SendPingConfig();
    EXPECT_EQ(sentOfType(0x21).back()[C::CompressionWord] & 0x10, 0);
    sonar->settings().h264Enabled = true;
    sonar->SendPingConfig();
    EXPECT_EQ(sentOfType(0x21).back()[C::CompressionWord] & 0x10, 0x10);
}

struct EndRangeCase {
    int32_t mode;
    uint16_t dataType;
    uint16_t lines;
    uint16_t end;
    uint16_t compressionWord;
};

class LmrEndRange : public LmrPingConfigTest, public ::testing::WithParamInterface<EndRangeCase> {};

TEST_P(LmrEndRange, LimitsAndCompressionByModeAndDataType)
{
    const auto c = GetParam();
    start(1, c.mode);
    // The data type goes into the low bits beside the 4, and must be set before SetEndRange()
    // because the line limit depends on it: 30000 lines in mode 4 are held to 24000 for type 0 but
    // to 5000 for type 1.
    sonar->editPingConfig([&](C& p) { p.setU16(C::ExtModeWord, static_cast<uint16_t>(4 | c.dataType)); return 0; });
    sonar->SetEndRange(c.lines, true);
    EXPECT_EQ(config().u16(C::EndRange), c.end);
    EXPECT_EQ(config().u16(C::CompressionWord), c.compressionWord);
}

TEST_F(LmrPingConfigTest, EndRangeUpdatesTheRequestedRange)
{
    start(30);
    // The echo travels both ways, so 30 m takes 0.04 s, or 3616.88 samples, rounded up to 3617.
    // Going back, 3617 lines are slightly more than 30 m, and the requested range is still
    // expected to be exactly 30.
    sonar->SetEndRange(3617, true);   // 30 m at 1500 m/s and 90422 samples/s
    EXPECT_EQ(sonar->requestedRange(), 30.0);
    EXPECT_EQ(sonar->EndRangeLines(1500.0, 30.0), 3617);
}

// In the last case 3000 lines exceed 2048, so the compression word becomes 1, which halves them to
// 1500; the end range itself stays 3000.
INSTANTIATE_TEST_SUITE_P(Table, LmrEndRange,
                         ::testing::Values(EndRangeCase{4, 0, 30000, 24000, 4}, EndRangeCase{4, 0, 2000, 2000, 1},
                                           EndRangeCase{4, 1, 30000, 5000, 4}, EndRangeCase{1, 1, 6000, 5000, 0},
                                           EndRangeCase{1, 0, 10, 32, 0},      // at least the minimum lines
                                           EndRangeCase{5, 0, 3000, 3000, 1}));  // quality 6: 2048 lines

TEST_F(LmrPingConfigTest, FirstEndRangeResetsTheInterPacketGap)
{
    start(1);
    // A gap other than zero is planted so that the reset can be seen. Only the first end range
    // sends a 0x31 message; the count stays at one after the second.
    sonar->editConfiguration([](DeviceConfiguration& c) { c.network.setWord(NetworkConfigMessage::InterPacketGap, 777); });
    sonar->SetEndRange(500, false);
    EXPECT_EQ(interPacketGap(), 0);
    EXPECT_EQ(sentOfType(0x31).size(), 1u);
    sonar->SetEndRange(600, false);
    EXPECT_EQ(sentOfType(0x31).size(), 1u);
}

struct CompressionCase {
    uint16_t level, flag, word, factor;
};

class LmrRangeCompression : public LmrPingConfigTest, public ::testing::WithParamInterface<CompressionCase> {};

// The level fills the low bits and the flag becomes 0x100, so level 3 with the flag gives 0x0103.
// The factor is two to the power of the level, here 8, and the flag does not alter it. Level 7 is
// not taken: word 0, factor 1.
TEST_P(LmrRangeCompression, WordAndFactor)
{
    start(1);
    const auto c = GetParam();
    EXPECT_EQ(sonar->SetRangeCompression(c.level, c.flag), c.word);
    EXPECT_EQ(config().u16(C::CompressionWord), c.word);
    EXPECT_EQ(sonar->requestedCompressionFactor(), c.factor);
}

INSTANTIATE_TEST_SUITE_P(Table, LmrRangeCompression,
                         ::testing::Values(CompressionCase{3, 1, 0x0103, 8}, CompressionCase{7, 0, 0, 1},
                                           CompressionCase{1, 0, 1, 2}, CompressionCase{4, 0, 4, 16},
                                           CompressionCase{0, 1, 0x100, 1}));

// The upper limit follows the current model: 60 m is refused for model 29 and accepted once the
// head type is 28, where 151 m is refused. A threshold of 0.5 m is too short for model 29.
TEST_F(LmrPingConfigTest, AutoRangeFrequencyThresholdLimitByModel)
{
    start(29);
    EXPECT_FALSE(sonar->ConfigureAutoRangeFrequency(0, 0, 60.0));
    EXPECT_FALSE(sonar->ConfigureAutoRangeFrequency(0, 0, 0.5));
    EXPECT_TRUE(sonar->ConfigureAutoRangeFrequency(0, 0, 50.0));
    sonar->SetHeadType(28);
    EXPECT_TRUE(sonar->ConfigureAutoRangeFrequency(0, 0, 60.0));
    EXPECT_FALSE(sonar->ConfigureAutoRangeFrequency(0, 0, 151.0));
}

// All four nodes for the network models 28 to 38, 40 and 41 (serial-link 31
// and 32 among them); the main node alone for every other model.
TEST_F(LmrPingConfigTest, DestinationOfThePingConfigurationByModel)
{
    // The destination is a bit mask of nodes: 2 is the main node's bit alone, and 30 is 2 + 4 + 8
    // + 16, all four.
    const std::pair<int32_t, uint8_t> cases[] = {{0, 2},  {3, 2},  {28, 30}, {31, 30}, {32, 30},
                                                 {37, 30}, {39, 2}, {41, 30}, {49, 2}};
    for (const auto& [model, destination] : cases) {
        SCOPED_TRACE(model);
        // Each pass makes its sonar under the same id, so the previous one is let go here and
        // deleted from the network before start() makes the next.
        sonar.reset();
        network->DeleteSonar(Id);
        start(model);
        sonar->SendPingConfig();
        const auto sent = sentOfType(0x21);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][6], destination);
    }
}

TEST_F(LmrPingConfigTest, SectorModelSendsFrequencyAndSectorBits)
{
    start(29);
    sonar->setFirmwareVersion(9000);
    sonar->AutoPingConfig(20.0f, 50, 1500.0f);
    sonar->SendPingConfig();
    auto sent = sentOfType(0x21);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][6], 30) << "destination: every node";
    EXPECT_EQ(readU16(sent[0].data(), 16) & 0x70, 0x10) << "high frequency, sector 0";

    // Without this, sent[0] would still be the first configuration and the size check would find
    // two.
    transport().clearSent();
    sonar->AutoPingConfig(45.0f, 50, 1500.0f);   // past the 40 m threshold: low frequency
    sonar->SendPingConfig();
    sent = sentOfType(0x21);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(readU16(sent[0].data(), 16) & 0x10, 0);
    EXPECT_TRUE(sonar->lowFrequency());
}

TEST_F(LmrPingConfigTest, LateConfigurationsClearThePacingBitAndAskForThePacingMessage)
{
    start(30);
    sonar->setExtendedFirmware(true);
    sonar->setTaggedMode(true);
    sonar->SendPingConfig();
    EXPECT_EQ(sentOfType(0x21).back()[64] & 1, 1) << "within the deadline";
    // Each send comes 200 ms after the one before and counts as late, so the pacing bit is clear
    // every time and the count reaches three.
    for (int i = 0; i < 3; ++i) {
        fakes.clock->advanceMs(200);
        sonar->SendPingConfig();
        EXPECT_EQ(sentOfType(0x21).back()[64] & 1, 0);
    }
    EXPECT_EQ(sonar->lateConfigurationCount(), 3);

    // A completed ping now asks for the pacing message; it goes out from the
    // periodic job 10 ms later, not from the receive thread.
    auto head = message(0x41, Id, 48);
    writeU16(head.data(), 8, 0x0000);   // model 30 at high frequency: bit 8 clear
    writeU16(head.data(), 10, 4);
    // An end line of 0 leaves no lines to wait for, so the tail can follow the head at once and
    // complete the ping.
    writeU16(head.data(), 22, 0);
    sonar->setLowFrequencyForTest(false);
    deliver(head);
    auto tail = message(0x43, Id, 12);
    deliver(tail);
    // Completing the ping only notes the request. At 9 ms the periodic job must still hold the
    // message back, and at exactly 10 ms it must send it.
    EXPECT_TRUE(sonar->pingPath().pacingPending());
    EXPECT_TRUE(sentOfType(0xF8).empty());
    fakes.clock->advanceMs(9);
    sonar->CheckStalledPing();
    EXPECT_TRUE(sentOfType(0xF8).empty());
    fakes.clock->advanceMs(1);
    sonar->CheckStalledPing();
    const auto pacing = sentOfType(0xF8);
    ASSERT_EQ(pacing.size(), 1u);
    EXPECT_EQ(pacing[0].size(), 8u);
    EXPECT_EQ(pacing[0][6], 4);
    EXPECT_EQ(pacing[0][7], 1);
    EXPECT_EQ(sonar->lateConfigurationCount(), 0);
}

// ---- inter-packet gap control on a clock the test moves ----

constexpr int64_t Second = 1'000'000'000;

// Calls are a full second apart so that each one counts as an evaluation. The fourth lowers the
// gap by 1250, from 2000 to 750; the eighth would go below zero, so the unsigned gap stops at 0
// and stays there.
TEST(LmrInterPacketGap, NoLossLowersTheGapEveryFourthEvaluation)
{
    InterPacketGapController controller;
    uint32_t gap = 2000;
    std::vector<uint32_t> gaps;
    for (int64_t t = 1; t <= 12; ++t) {
        controller.update(t * Second, 0, 100, gap);
        gaps.push_back(gap);
    }
    EXPECT_EQ(gaps, (std::vector<uint32_t>{2000, 2000, 2000, 750, 750, 750, 750, 0, 0, 0, 0, 0}));
}

TEST(LmrInterPacketGap, SmallLossLowersByOneStepPerSecond)
{
    InterPacketGapController controller;
    uint32_t gap = 1000;
    // One step is 125, so 1000 becomes 875. A call half a second later returns false and leaves
    // the gap alone, while one exactly a second after the last accepted call takes the next step,
    // to 750.
    EXPECT_TRUE(controller.update(1 * Second, 3, 10000, gap));   // 0.03 %
    EXPECT_EQ(gap, 875u);
    EXPECT_FALSE(controller.update(1 * Second + Second / 2, 3, 10000, gap)) << "within the second";
    EXPECT_EQ(gap, 875u);
    EXPECT_TRUE(controller.update(2 * Second, 3, 10000, gap));
    EXPECT_EQ(gap, 750u);
}

TEST(LmrInterPacketGap, HeavyLossRaisesOrRestoresTheRememberedGap)
{
    InterPacketGapController controller;
    uint32_t gap = 1000;
    EXPECT_TRUE(controller.update(1 * Second, 2, 100, gap));   // 2 %, nothing remembered
    EXPECT_EQ(gap, 1181u);

    // The remembered gap is part of the controller's state, so this half needs a fresh one. The
    // small loss comes first to make it remember 1250; the heavy loss then brings back exactly
    // that value and not a newly calculated rise.
    InterPacketGapController lowered;
    gap = 1250;
    lowered.update(1 * Second, 3, 10000, gap);   // remembers 1250, lowers to 1125
    EXPECT_EQ(gap, 1125u);
    EXPECT_TRUE(lowered.update(2 * Second, 2, 100, gap));
    EXPECT_EQ(gap, 1250u);
}

TEST_F(LmrPingConfigTest, CompletedPingsMoveTheInterFrameGapWithinItsLimits)
{
    start(1);
    PingCounters manyRequests{0, 0, 7, 100};
    // 300 calls are more than the 240 values between the two limits, so the gap has time to reach
    // its limit and then be pushed against it. It must stop at 255, the most its byte in the
    // network configuration can hold, without wrapping round.
    for (int i = 0; i < 300; ++i)
        sonar->ConfigureInterPacketFrameGap(manyRequests);
    EXPECT_EQ(sonar->interFrameGap(), 255u);
    EXPECT_EQ(sonar->readConfiguration([](const DeviceConfiguration& c) { return c.network.byteAt(NetworkConfigMessage::Gap1); }), 255);
    PingCounters clean{0, 0, 0, 100};
    for (int i = 0; i < 300; ++i)
        sonar->ConfigureInterPacketFrameGap(clean);
    // Clean pings bring the gap down again, but only as far as 15, not to zero.
    EXPECT_EQ(sonar->interFrameGap(), 15u);
}

} // namespace
} // namespace lmr::test
