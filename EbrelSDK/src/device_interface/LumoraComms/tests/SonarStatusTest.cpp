// Status scenarios of the sonar object on a clock the test moves.
#include "NetworkFixture.h"

namespace lmr::test {
namespace {

// Drives one sonar object through status messages and checks what each sets off: re-arming of
// uploads, restart detection, link state and rates, configuration resends and gain-boost defaults.
// A test fills a StatusFields, fromNode() stamps the node on it and delivers it, and the test then
// reads the sonar's state or the datagrams the fake transport recorded. Node 2 carries the main
// status with uptime and link word; the other nodes mostly trigger re-arms and defaults. Order
// matters, since a sonar remembers earlier statuses: the first node status re-arms, the first
// uptime counts as a restart, and a lower uptime later is a restart too.
class LmrSonarStatus : public NetworkFixture {
protected:
    std::shared_ptr<CLmrSonar> sonar;

    void SetUp() override
    {
        // The base must be set up before the network can be started and asked for the sonar.
        NetworkFixture::SetUp();
        startWithHandler(5);
        sonar = network->GetSonar(0x1234);
    }
    void TearDown() override
    {
        // Drops the test's share first, so that it does not keep the sonar alive past the base
        // teardown.
        sonar.reset();
        NetworkFixture::TearDown();
    }

    // The fields come by value and only the copy gets the node number, so a caller can change and
    // send the same fields again.
    void fromNode(uint8_t node, StatusFields fields = {})
    {
        fields.source = node;
        deliver(status(fields));
    }

    // Counts since the last clearSent() by the first byte, which is the message type; tests clear
    // first where start-up traffic would blur the count.
    size_t sentOfType(uint8_t type)
    {
        size_t n = 0;
        for (const auto& d : transport().sent())
            n += d.bytes[0] == type;
        return n;
    }
};

TEST_F(LmrSonarStatus, FirstNodeStatusRearmsThenOnlyAfterThreeQuietSeconds)
{
    // A non-zero marker, so that the zero read below must come from the re-arm.
    sonar->setLastEndRangeSent(120);
    fromNode(4);
    EXPECT_EQ(sonar->rearmCount(), 1u);
    EXPECT_EQ(sonar->lastEndRangeSent(), 0);
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(sonar->geometry().isRowChanged(row)) << "row " << row;
    EXPECT_TRUE(sonar->beamTableUpload().changed());
    EXPECT_EQ(sonar->sectorPingBuffer().clears(), 1u);

    sonar->setLastEndRangeSent(120);
    fakes.clock->advanceMs(3999);   // three whole seconds: not more than three
    // Node 8 has not reported before, yet gets no re-arm of its own: the quiet time is kept for
    // the sonar, not for each node.
    fromNode(8);
    EXPECT_EQ(sonar->rearmCount(), 1u);
    EXPECT_EQ(sonar->lastEndRangeSent(), 120);

    fakes.clock->advanceMs(4000);
    fromNode(16);
    EXPECT_EQ(sonar->rearmCount(), 2u);
    EXPECT_EQ(sonar->lastEndRangeSent(), 0);
}

TEST_F(LmrSonarStatus, RearmOfGainModelsRestartsTheirUploads)
{
    sonar->SetHeadType(29);
    ASSERT_TRUE(sonar->bmgRescale().Arm());   // takes the change of the construction
    // Nothing may be pending here, otherwise the change seen after the status could be an old one.
    ASSERT_FALSE(sonar->gainCoefficients()->TakeChanged());
    fromNode(4);
    // A re-armed upload is back at Idle with its change flag set, so the transfer can start
    // afresh.
    EXPECT_EQ(sonar->bmgRescale().State(), UploadState::Idle);
    EXPECT_TRUE(sonar->bmgRescale().Changed());
    EXPECT_TRUE(sonar->gainCoefficients()->TakeChanged());
    EXPECT_EQ(sonar->gainCoefficients()->GetState(), GainTransferRequested);
    EXPECT_FALSE(sonar->geometry().pendingRecord().changed);
}

TEST_F(LmrSonarStatus, RearmOfRangeTableModelsMarksTheRangeGainRecord)
{
    sonar->SetHeadType(3);
    ASSERT_TRUE(sonar->bmgRescale().Arm());
    fromNode(4);
    EXPECT_TRUE(sonar->geometry().pendingRecord().changed);
    EXPECT_FALSE(sonar->geometry().currentSet().speedOfSoundChanged);   // spacing mode still -1
    // Still as Arm() left it: for this model the re-arm does not touch the rescale upload.
    EXPECT_EQ(sonar->bmgRescale().State(), UploadState::Requested);
    EXPECT_FALSE(sonar->bmgRescale().Changed());
}

TEST_F(LmrSonarStatus, RearmOfARangeTableModelWithBeamSpacingMarksTheBeamTableSet)
{
    sonar->SetHeadType(3);
    // The one difference from the test before: with a spacing mode set, the beam table set is
    // marked as well as the gain record.
    sonar->geometry().setBeamSpacing(3, 0, -0.5, 0.5, 0);
    fromNode(4);
    EXPECT_TRUE(sonar->geometry().currentSet().speedOfSoundChanged);
    EXPECT_TRUE(sonar->geometry().pendingRecord().changed);
}

TEST_F(LmrSonarStatus, UptimeDecreaseIsARestart)
{
    fromNode(4);   // uses up the construction re-arm
    StatusFields main;
    main.uptimeUs = 50'000'000;
    fromNode(2, main);
    EXPECT_TRUE(sonar->restartDetected());   // the first uptime counts as a restart
    // A later status does not have to clear the flag, so the test does it to see the next
    // detection.
    sonar->setRestartDetected(false);
    main.uptimeUs = 60'000'000;
    fromNode(2, main);
    EXPECT_FALSE(sonar->restartDetected());
    // Uptime arrives in microseconds and is kept in whole seconds: 60,000,000 becomes 60.
    EXPECT_EQ(sonar->lastNode2Uptime(), 60);

    // 2 s after 60 s is a decrease, hence a restart.
    main.uptimeUs = 2'000'000;
    fromNode(2, main);
    EXPECT_TRUE(sonar->restartDetected());
    EXPECT_TRUE(sonar->restartSeen());
    const auto rearms = sonar->rearmCount();
    fakes.clock->advanceMs(100);
    fromNode(4);   // within three seconds, yet re-armed after the restart
    EXPECT_EQ(sonar->rearmCount(), rearms + 1);
}

TEST_F(LmrSonarStatus, RebootSentRearmsAtTheNextMainStatus)
{
    StatusFields main;
    // Uses up the restart that the first uptime counts as, so the re-arm counted below comes from
    // the reboot.
    fromNode(2, main);
    const auto rearms = sonar->rearmCount();
    sonar->Reboot(0);
    EXPECT_TRUE(sonar->rebootSent());
    // Uptime moves forward, so the re-arm cannot be put down to a restart.
    main.uptimeUs += 1'000'000;
    fromNode(2, main);
    EXPECT_FALSE(sonar->rebootSent());
    EXPECT_EQ(sonar->rearmCount(), rearms + 1);
}

// Expected results for one link word; the last three fields are totals after both statuses, not
// counts per status.
struct LinkStateCase {
    uint16_t linkWord;
    int32_t stateAfterFirst;
    int32_t stateAfterSecond;
    size_t diagnosticsAfterTwo;
    uint32_t vdslAfterTwo;
    uint32_t rearmsAfterTwo;
};

class LmrSonarLinkState : public LmrSonarStatus, public ::testing::WithParamInterface<LinkStateCase> {};

TEST_P(LmrSonarLinkState, TransitionsByLinkBits)
{
    const auto c = GetParam();
    // Datagrams of the set-up must not count as diagnostic requests.
    transport().clearSent();
    StatusFields main;
    main.linkWord = c.linkWord;
    fromNode(2, main);
    EXPECT_EQ(sonar->deviceState(), c.stateAfterFirst);
    main.uptimeUs += 1'000'000;
    fromNode(2, main);
    EXPECT_EQ(sonar->deviceState(), c.stateAfterSecond);
    EXPECT_EQ(sentOfType(0x36), c.diagnosticsAfterTwo);
    EXPECT_EQ(sonar->vdslApplications(), c.vdslAfterTwo);
    // Only the case that is ready at the first status re-arms; the two that become ready at the
    // second stay at 0.
    EXPECT_EQ(sonar->rearmCount(), c.rearmsAfterTwo);
}

// The test name shows the link word in decimal, so 0x0100 runs as linkWord256; names must be
// unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    LinkBits, LmrSonarLinkState,
    ::testing::Values(LinkStateCase{0x0003, 4, 4, 0, 0, 1},    // VDSL up: ready, re-armed once
                      LinkStateCase{0x0005, 3, 3, 0, 2, 0},    // reset asked: VDSL setting each status
                      LinkStateCase{0x0009, 2, 2, 2, 0, 0},    // diagnose: a request each status
                      LinkStateCase{0x0001, 0, 4, 2, 0, 0},    // training: ready at the second status
                      LinkStateCase{0x0100, 0, 4, 2, 0, 0}),   // plain Ethernet, no state bits
    [](const auto& info) { return "linkWord" + std::to_string(info.param.linkWord); });

TEST_F(LmrSonarStatus, SlowVdslLinkReappliesTheSettingUnlessNegotiating)
{
    StatusFields main;
    main.linkWord = 0x0003;
    main.rate96 = 0x0407;   // 4 x 7 = 28 → 1.89 Mbit/s upstream
    // A zero word does not mean a zero rate: downstream comes out as 2 x 32 x 32 x 0.0675 =
    // 138.24.
    main.rate98 = 0;
    fromNode(2, main);
    main.uptimeUs += 1'000'000;
    fromNode(2, main);
    EXPECT_NEAR(sonar->upstreamRate(), 1.89, 1e-9);
    EXPECT_NEAR(sonar->downstreamRate(), 2 * 32 * 32 * 0.0675, 1e-9);
    // One application for each of the two slow statuses.
    EXPECT_EQ(sonar->vdslApplications(), 2u);

    // The rate is as slow as before, so the added bit alone holds the count at 2.
    main.linkWord = 0x000B;   // bit 3: negotiating
    fromNode(2, main);
    EXPECT_EQ(sonar->vdslApplications(), 2u);
}

TEST_F(LmrSonarStatus, LinkRatesOfPlainEthernet)
{
    // Bits 8-9 select the speed and give the same rate both ways; with both bits set the rate is
    // 0.
    const std::pair<uint16_t, double> cases[] = {{0x0000, 10}, {0x0100, 100}, {0x0200, 1000}, {0x0300, 0}};
    for (const auto& [word, rate] : cases) {
        StatusFields main;
        main.linkWord = word;
        fromNode(2, main);
        EXPECT_EQ(sonar->upstreamRate(), rate) << word;
        EXPECT_EQ(sonar->downstreamRate(), rate) << word;
    }
}

TEST_F(LmrSonarStatus, SerialLinkModelsAreReadyAtEveryStatus)
{
    StatusFields main;
    main.model = 39;
    main.linkWord = 0x0505;   // bits 10-11 = 1, byte 95 AND 3 = 1; the low byte is a port number here
    main.length = 110;         // as the serial sonars synthesise it
    fromNode(2, main);
    // On a VDSL model a low byte of 0x05 asks for a reset and gives state 3, as in the link-state
    // cases; here it must not be read that way.
    EXPECT_EQ(sonar->deviceState(), 4);
    EXPECT_EQ(sonar->upstreamRate(), 100);
    EXPECT_EQ(sonar->downstreamRate(), 100);
    EXPECT_EQ(sentOfType(0x36), 0u);
    main.linkWord = 0x0805;    // another line kind: no rate
    fromNode(2, main);
    EXPECT_EQ(sonar->upstreamRate(), 0);
    EXPECT_EQ(sonar->deviceState(), 4);
}

TEST_F(LmrSonarStatus, ShortVdslStatusLeavesTheRatesAlone)
{
    StatusFields main;
    main.linkWord = 0x0003;
    fromNode(2, main);
    const double rate = sonar->upstreamRate();
    // Would give 1 x 1 x 0.0675 if it were read, so an unchanged rate shows that the short message
    // was skipped for rates, though it still counts as received.
    main.rate96 = 0x0101;
    main.length = 100;   // the rate words at 106-109 are missing
    main.uptimeUs += 1'000'000;
    fromNode(2, main);
    EXPECT_EQ(sonar->upstreamRate(), rate);
    EXPECT_EQ(sonar->receivedMessageCount(), 2u);
}

TEST_F(LmrSonarStatus, StoresLinkVersionModeWordAndAddress)
{
    StatusFields main;
    main.linkVersion = 7;
    main.modeWord = 0xBEEF;
    // The loopback address with its first octet in the low byte; the stay-alive must leave from it
    // and carry the link version in byte 1.
    main.address20 = 0x0100007F;
    fromNode(2, main);
    EXPECT_EQ(sonar->linkVersion(), 7);
    EXPECT_EQ(sonar->modeWord(), 0xBEEF);
    transport().clearSent();
    sonar->SendStayAlive();
    ASSERT_EQ(transport().sent().size(), 1u);
    EXPECT_EQ(transport().sent()[0].localAddress, 0x0100007Fu);
    EXPECT_EQ(transport().sent()[0].bytes[1], 7);
}

// The resend is the network configuration, then the offline configuration
// only where the device status words ask for it.
TEST_F(LmrSonarStatus, ReadinessDrivesStatusAgeAndConfigurationResend)
{
    struct Case {
        uint16_t w16, w12;
        size_t offlineSent;
    };
    for (const Case c : {Case{1632, 1120, 1}, Case{100, 100, 0}}) {
        SCOPED_TRACE(c.w16);
        // The end of each pass deletes the sonar, so the second case starts with a new one that
        // has no status history.
        sonar = network->GetSonar(0x1234);
        sonar->TxToAltIPAddress(1);
        sonar->UseAltIPAddress(127, 0, 0, 1, 255, 255, 255, 0);
        deliver(deviceStatus(0x1234, c.w16, c.w12));
        StatusFields main;
        main.readiness = 0x100;   // not ready
        fromNode(2, main);
        // Not ready reports an age of 60; the change to ready below is what brings the resend.
        EXPECT_EQ(sonar->statusAge(), 60);
        transport().clearSent();
        main.readiness = 0x205;   // ready for node 2 (low byte 5)
        main.uptimeUs += 1'000'000;
        fromNode(2, main);
        EXPECT_EQ(sonar->statusAge(), 0);
        EXPECT_EQ(sentOfType(0x31), 1u);   // configuration sent again
        EXPECT_EQ(sentOfType(0x37), c.offlineSent);
        transport().clearSent();
        main.uptimeUs += 1'000'000;
        fromNode(2, main);
        EXPECT_EQ(sentOfType(0x31), 0u);   // age 0: nothing to resend
        // The test's share goes before the deletion, so the next pass does not hold on to the old
        // object.
        sonar.reset();
        network->DeleteSonar(0x1234);
    }
}

TEST_F(LmrSonarStatus, GainBoostDefaultsOfModel29AppliedOnce)
{
    sonar->SetHeadType(29);
    StatusFields main;
    main.version = 0x2020;
    fromNode(2, main);
    StatusFields node;
    node.version = 0x2014;
    fromNode(4, node);
    // In the rows expected here the second entry is the first plus 6 and the third the first plus
    // 24; the fourth is the clamp.
    EXPECT_EQ(sonar->gainBoostRow(0), (std::array<double, 4>{15, 21, 39, 95}));
    EXPECT_EQ(sonar->gainBoostRow(1), (std::array<double, 4>{12, 18, 36, 95}));
    EXPECT_EQ(sonar->gainBoostRow(2), (std::array<double, 4>{30, 36, 54, 95}));
    EXPECT_EQ(sonar->gainBoostRow(3), (std::array<double, 4>{27, 33, 51, 95}));
    EXPECT_TRUE(sonar->gainBoostDefaultsApplied());

    // A new version without a restart must not bring new defaults, as they are latched once
    // applied.
    main.version = 0x2021;
    main.uptimeUs += 1'000'000;
    fromNode(2, main);
    fromNode(4, node);
    EXPECT_EQ(sonar->gainBoostRow(0), (std::array<double, 4>{15, 21, 39, 95}));   // applied already

    main.uptimeUs = 1'000'000;   // restart: the defaults are chosen again
    fromNode(2, main);
    fromNode(4, node);
    EXPECT_EQ(sonar->gainBoostRow(0), (std::array<double, 4>{15, 21, 39, 90}));
    // With version 0x2021 row 3 drops by 3 (27 to 24) and its clamp from 95 to 90, while row 0
    // changes in the clamp alone.
    EXPECT_EQ(sonar->gainBoostRow(3), (std::array<double, 4>{24, 30, 48, 90}));
}

TEST_F(LmrSonarStatus, GainBoostOfModel41IsWrittenAtEveryNodeStatus)
{
    sonar->SetHeadType(41);
    fromNode(2);
    fromNode(4);
    EXPECT_EQ(sonar->gainBoostRow(2), (std::array<double, 4>{21, 27, 45, 87}));
    // The latch stays unset for this model, which is why a later node status writes the rows
    // again.
    EXPECT_FALSE(sonar->gainBoostDefaultsApplied());
    EXPECT_EQ(sonar->gainBoostRow(4), (std::array<double, 4>{6, 12, 30, 95}));
}

TEST_F(LmrSonarStatus, TaggedModeReconfiguresPortOneOnce)
{
    sonar->setTaggedMode(true);
    // Cleared after the mode is switched on, so the count covers what the two statuses send.
    transport().clearSent();
    fromNode(4);
    fromNode(4);
    const auto sent = transport().sent();
    std::vector<std::vector<uint8_t>> serial;
    for (const auto& d : sent)
        if (d.bytes[0] == 0xB6)
            serial.push_back(d.bytes);
    ASSERT_EQ(serial.size(), 1u);
    // Bytes 2 and 3 are the sonar's id 0x1234, low byte first.
    const std::vector<uint8_t> expected{0xB6, 1, 0x34, 0x12, 0, 0, 4, 1, 1,    0x6C, 0x00,
                                        0x6A, 0x18, 0,   0,    0xFF, 0xFF, 0, 0x00, 0xC2, 0x01, 0x00};
    EXPECT_EQ(serial[0], expected);
    // The stored message begins with a different byte from the datagram sent, so the two cannot be
    // compared whole.
    EXPECT_EQ(sonar->port1SerialMessage()[0], 0x2A);
    EXPECT_TRUE(sonar->port1TagConfigured());
}

TEST_F(LmrSonarStatus, StatusCodeSelectsTheClockMode)
{
    sonar->SetHeadType(28);
    auto m = message('M', 0x1234, 20, 4);
    // The code sits in the bits from 9 up, so 0x22 is written as 0x4400 and 0x21 below as 0x4200;
    // the rest of the message stays the same.
    writeU16(m.data(), 10, 0x22 << 9);
    deliver(m);
    EXPECT_EQ(sonar->headParameters().clockMode(), 2);
    EXPECT_NEAR(sonar->headParameters().adcRate(), 0.8101851851851852 * 1.25e8 / 35, 1e-6);
    writeU16(m.data(), 10, 0x21 << 9);
    deliver(m);
    EXPECT_EQ(sonar->headParameters().clockMode(), 1);
    // A quarter of the ADC rate checked above: 2893518.52 / 4 = 723379.63.
    EXPECT_NEAR(sonar->headParameters().carrier(), 723379.63, 0.01);
}

} // namespace
} // namespace lmr::test
