// Dispatch of every type byte in software modes 1 to 5.
#include "NetworkFixture.h"

#include <future>
#include <map>

namespace lmr::test {
namespace {

// One row for a type byte: how the sonar must handle it and which report, if any, the handler must
// get.
struct DispatchCase {
    uint8_t type;
    SonarHandling handling;
    int32_t handlerType;   // -1: none
    bool reportedInAllModes;
};

// The reports of this table reach the handler in modes 1, 3 and 5 only.
const DispatchCase Cases[] = {
    {0x40, SonarHandling::Status, handler::SonarStatus, true},
    {0x44, SonarHandling::Acknowledgment, handler::Acknowledgment, false},
    {0x45, SonarHandling::FlashBlock, handler::FlashBlock, false},
    {0x46, SonarHandling::Ignored, -1, false},
    {0x47, SonarHandling::ReportG, handler::MessageG, false},
    {0x49, SonarHandling::MessageI, handler::MessageI, false},
    {0x4A, SonarHandling::MessageJ, handler::MessageJ, false},
    {0x4B, SonarHandling::MessageK, handler::MessageK, false},
    {0x4C, SonarHandling::ReportL, handler::MessageL, false},
    {0x4D, SonarHandling::DeviceStatus, handler::DeviceStatus, false},
    {0x4E, SonarHandling::ReportN, handler::MessageN, false},
    {0x4F, SonarHandling::SerialAcknowledgment, handler::SerialAcknowledgment, false},
    {0x53, SonarHandling::ReportS, handler::MessageS, false},
    {0x54, SonarHandling::ModifierAck, -1, false},
    {0x57, SonarHandling::TableAck, -1, false},
    {0x58, SonarHandling::TableAck, -1, false},
    {0x5B, SonarHandling::TableAck, -1, false},
    {0xD9, SonarHandling::BmgRescaleAck, -1, false},
    {0xDA, SonarHandling::BeamTableAck, -1, false},
    {0x51, SonarHandling::Unknown, handler::UnknownMessage, false},
    {0x55, SonarHandling::Unknown, handler::UnknownMessage, false},
    {0x56, SonarHandling::Unknown, handler::UnknownMessage, false},
    {0x5A, SonarHandling::Unknown, handler::UnknownMessage, false},
    {0xD8, SonarHandling::Unknown, handler::UnknownMessage, false},
    {0xDB, SonarHandling::Unknown, handler::UnknownMessage, false},
    {0x00, SonarHandling::Unknown, handler::UnknownMessage, false},
    {0xFF, SonarHandling::Unknown, handler::UnknownMessage, false},
};

TEST(LmrDispatchTable, TypeBytesOfTheImagePath)
{
    // These types are missing from the table above, so no test here delivers them; just their
    // mapping is checked.
    const std::pair<uint8_t, SonarHandling> cases[] = {
        {0x41, SonarHandling::PingHead},      {0x42, SonarHandling::PingLine},     {0x43, SonarHandling::PingTail},
        {0x48, SonarHandling::SerialDataLink0}, {0x59, SonarHandling::SerialDataLink1},
        {0x50, SonarHandling::DetectionP},    {0x52, SonarHandling::DetectionR},   {0xD5, SonarHandling::ZoomHead},
        {0xD6, SonarHandling::ZoomLine},      {0xD7, SonarHandling::ZoomTail},     {0xDC, SonarHandling::H264Fragment}};
    for (const auto& [type, handling] : cases)
        EXPECT_EQ(sonarHandlingFor(type), handling) << std::hex << int(type);
    for (const auto& c : Cases)
        EXPECT_EQ(sonarHandlingFor(c.type), c.handling) << std::hex << int(c.type);
}

// The parameter is the software mode, so each TEST_P below runs once in each of the five modes.
class LmrDispatch : public NetworkFixture, public ::testing::WithParamInterface<int32_t> {};

TEST_P(LmrDispatch, EveryTypeReachesItsHandlingAndHandlerType)
{
    const int32_t mode = GetParam();
    startWithHandler(mode);
    auto sonar = network->GetSonar(0x1234);
    const bool reporting = mode == 1 || mode == 3 || mode == 5;
    for (const auto& c : Cases) {
        recorder().clear();
        // Several rows share one handling, TableAck and Unknown among them, so the count is
        // compared with its value just before the delivery and not with 1.
        const auto before = sonar->handledCount(c.handling);
        // 1040 bytes are enough for the longest message in the table, the flash block, so no row
        // is dropped as too short. Type 0x40 is built by its own helper.
        auto m = c.type == 0x40 ? status({}) : message(c.type, 0x1234, 1040);
        if (c.type == 0x4F)
            m[8] = 0x2A;
        deliver(m);
        EXPECT_EQ(sonar->handledCount(c.handling), before + 1) << std::hex << int(c.type) << " mode " << mode;
        const auto calls = recorder().calls();
        // The mode decides about the report alone; the handling counted above takes place in all
        // five modes.
        const bool expectReport = c.handlerType >= 0 && (reporting || c.reportedInAllModes);
        if (expectReport) {
            ASSERT_EQ(calls.size(), 1u) << std::hex << int(c.type) << " mode " << mode;
            EXPECT_EQ(calls[0].type, c.handlerType);
            EXPECT_EQ(calls[0].length, -1);
        } else {
            EXPECT_TRUE(calls.empty()) << std::hex << int(c.type) << " mode " << mode;
        }
    }
}

TEST_P(LmrDispatch, SerialAcknowledgmentPicksItsLinkInEveryMode)
{
    startWithHandler(GetParam());
    auto sonar = network->GetSonar(0x1234);
    auto ack = message('O', 0x1234, 10, 2);
    ack[8] = 0x2A;
    ack[9] = 17;
    deliver(ack);
    // Outside tagged mode byte 8 picks the link, 0x2A for link 0 and 0x2B for link 1, and byte 9
    // is the number acknowledged.
    EXPECT_EQ(sonar->serialLink(0).lastAcknowledged(), 17);
    ack[8] = 0x2B;
    ack[9] = 18;
    deliver(ack);
    EXPECT_EQ(sonar->serialLink(1).lastAcknowledged(), 18);
    sonar->setTaggedMode(true);
    // In tagged mode byte 7 decides. Byte 8 still says 0x2A, which would have meant link 0, but
    // the 4 sends the acknowledgment to link 1.
    ack[7] = 4;
    ack[8] = 0x2A;
    ack[9] = 19;
    deliver(ack);
    EXPECT_EQ(sonar->serialLink(1).lastAcknowledged(), 19);
    // Link 0 has still seen just the first of the three acknowledgments.
    EXPECT_EQ(sonar->serialLink(0).acknowledgments(), 1u);
}

// The generator names the runs mode1 to mode5; GoogleTest accepts letters, digits and underscores
// in such a name.
INSTANTIATE_TEST_SUITE_P(SoftwareModes, LmrDispatch, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& info) { return "mode" + std::to_string(info.param); });

class LmrAcknowledgmentSlots : public NetworkFixture {};

TEST_F(LmrAcknowledgmentSlots, AcknowledgmentsFillTheirSlots)
{
    startWithHandler();
    auto sonar = network->GetSonar(0x1234);
    auto t = message('T', 0x1234, 10);
    // 'T' carries a 16-bit block number, while 'W' and 'X' carry one byte each and fill table
    // slots 0 and 1.
    writeU16(t.data(), 8, 0x0203);
    deliver(t);
    auto w = message('W', 0x1234, 9);
    w[8] = 4;
    deliver(w);
    auto x = message('X', 0x1234, 9);
    x[8] = 5;
    deliver(x);
    const AcknowledgementSlots slots = sonar->geometry().acknowledgements();
    EXPECT_TRUE(slots.modifierArrived);
    EXPECT_EQ(slots.modifierBlock, 0x0203);
    EXPECT_TRUE(slots.tableArrived[0]);
    EXPECT_EQ(slots.tableBlock[0], 4);
    EXPECT_TRUE(slots.tableArrived[1]);
    EXPECT_EQ(slots.tableBlock[1], 5);
}

TEST_F(LmrAcknowledgmentSlots, RescaleEchoCompletesTheRescaleUpload)
{
    startWithHandler();
    auto sonar = network->GetSonar(0x1234);
    CBMGRescaleMutex& rescale = sonar->bmgRescale();
    // The echo below has to carry this same value, 6. It is set before arming, and the first
    // upload call returns true because the answer is still outstanding.
    rescale.SetGainParameter(6);
    ASSERT_TRUE(rescale.Arm());
    ASSERT_TRUE(rescale.UploadGainRescale(false));
    auto bmg = message(0xD9, 0x1234, 9);
    bmg[8] = 6;
    deliver(bmg);
    // False means that there is nothing left to do. The state tells this apart from an upload that
    // ended without success.
    EXPECT_FALSE(rescale.UploadGainRescale(true));
    EXPECT_EQ(rescale.State(), UploadState::Complete);
}

TEST_F(LmrAcknowledgmentSlots, BeamTableAcknowledgmentEndsTheRunningUpload)
{
    startWithHandler();
    auto sonar = network->GetSonar(0x1234);
    const std::vector<float> angles(10, 0.25f);
    // Upload blocks until it is acknowledged, so it runs on a thread of its own while this one
    // plays the sonar. The angles are declared first because the future of std::async waits for
    // its thread when destroyed, and they must live until then.
    auto upload = std::async(std::launch::async, [&] {
        return sonar->beamTableUpload().Upload(angles.data(), 10, true, true, 0);
    });
    auto ack = message(0xDA, 0x1234, 9);
    ack[8] = 0x80;   // the first block is the last
    // An answer counts only once its block is out, so it is repeated.
    while (upload.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        deliver(ack);
    EXPECT_TRUE(upload.get());
    EXPECT_TRUE(sonar->beamTableUpload().done());
}

TEST_F(LmrAcknowledgmentSlots, TableAcknowledgmentsOfGainModelsReachTheRunningTransfer)
{
    startWithHandler();
    auto sonar = network->GetSonar(0x1234);
    // The head type selects who gets a 'W' acknowledgment: for model 29 it is the gain table
    // transfer, not the range table slots.
    sonar->SetHeadType(29);
    sonar->setLowFrequencyForTest(false);
    // Model 29 at its high frequency marks its blocks with bit 7; the
    // sonar's answer need not, the dispatch applies the rule.
    CGainCoefficientsPacket packet(0xC1, gainTableFrequencyFlag(29, false));
    const std::vector<uint8_t> table(1024, 0x5A);
    // The blocks go nowhere, so the acknowledgments delivered below are what lets the transfer
    // finish.
    const CoefficientSendFunction ignore = [](const uint8_t*, uint32_t, uint8_t) {};
    auto transfer = std::async(std::launch::async, [&] {
        return sonar->gainTableTransfer().RunTransfer(packet, 2, ignore, table.data(), table.size(), 0);
    });
    auto w = message('W', 0x1234, 9, 2);
    // Block 0 without bit 7, although the packet marks its blocks with it.
    w[8] = 0x00;
    while (transfer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        deliver(w);
    EXPECT_TRUE(transfer.get());
    // The same acknowledgment must not also be taken for one of a range table.
    EXPECT_FALSE(sonar->geometry().acknowledgements().tableArrived[0]);
}

TEST_F(LmrAcknowledgmentSlots, RangeTableAcknowledgmentsOnlyForRangeTableModels)
{
    startWithHandler();
    auto sonar = network->GetSonar(0x1234);
    sonar->SetHeadType(29);
    auto w = message('W', 0x1234, 9);
    // The same message fills slot 0 in AcknowledgmentsFillTheirSlots; the head type set above is
    // the one difference.
    w[8] = 4;
    deliver(w);
    EXPECT_FALSE(sonar->geometry().acknowledgements().tableArrived[0]);
}

TEST_F(LmrAcknowledgmentSlots, ShortAcknowledgmentsAreDroppedBeforeTheyAreRead)
{
    startWithHandler();
    auto sonar = network->GetSonar(0x1234);
    // Each is one byte shorter than the length accepted in the tests above, so its last field
    // would lie past the end: the block number of 'T', for example, takes bytes 8 and 9 and needs
    // 10.
    deliver(message('T', 0x1234, 9));
    deliver(message('W', 0x1234, 8));
    deliver(message('O', 0x1234, 9));
    deliver(message(0xDA, 0x1234, 8));
    EXPECT_EQ(sonar->droppedMessageCount(), 4u);
    const AcknowledgementSlots slots = sonar->geometry().acknowledgements();
    EXPECT_FALSE(slots.modifierArrived);
    EXPECT_FALSE(slots.tableArrived[0]);
}

} // namespace
} // namespace lmr::test
