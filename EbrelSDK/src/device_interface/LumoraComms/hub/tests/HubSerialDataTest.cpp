// What a hub reports to the hub handler and hands to the survey output.
#include "HubFixture.h"

#include "survey/HubRecords.h"

#include <string>

namespace lmr::test {
namespace {

constexpr uint16_t SurveyPort = 4000;

uint8_t convertTime(uint64_t us, int32_t* seconds, int32_t* microseconds)
{
    *seconds = static_cast<int32_t>(us / 1000000);
    *microseconds = static_cast<int32_t>(us % 1000000);
    return 1;
}

class HubSerialData : public HubFixture {
protected:
    // A network in `mode` whose survey output (mode 3) and time conversion
    // are on, with hub 9 (port 2 at 9600 baud, 8N1: 937 us a character) in
    // the given survey network mode; handler calls go to the hub handler only.
    std::shared_ptr<CLmrHub> surveyHub(uint16_t hubMode, int32_t softwareMode = 1)
    {
        startWithHandler(softwareMode);
        network->SetHandlerFunction(nullptr);
        network->SetHubHandlerFunction(&HandlerRecorder::handler);
        network->setTimeSyncFunction(&convertTime);
        network->SetSurveyNetworkMode("127.0.0.1", SurveyPort, 3, 30000);
        auto hub = loopbackHub(9);
        hub->ConfigPort(2, {5, 3, 0, 1, 0});
        hub->SetSurveyNetworkMode(hubMode);
        recorder().clear();
        return hub;
    }
    void TearDown() override
    {
        network->SetHubHandlerFunction(nullptr);
        network->setTimeSyncFunction(nullptr);
        HubFixture::TearDown();
    }

    std::vector<std::vector<uint8_t>> surveyRecords() const
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& d : fakes.transport->sent())
            if (d.port == SurveyPort)
                out.push_back(d.bytes);
        return out;
    }

    struct LineRecord {
        uint16_t hubId;
        uint8_t port;
        bool conversionFailed;
        uint64_t timeUs;
        std::string text;
    };
    static LineRecord lineRecord(const std::vector<uint8_t>& r)
    {
        EXPECT_GE(r.size(), survey::HubRecordHeaderSize);
        EXPECT_EQ(r[0], survey::HubLineType);
        EXPECT_EQ(readU16(r.data(), 2), r.size() - 4);
        return {readU16(r.data(), 4), r[6], r[7] != 0, uint64_t{readU32(r.data(), 8)} * 1000000 + readU32(r.data(), 12),
                std::string(r.begin() + survey::HubRecordHeaderSize, r.end())};
    }
};

TEST_F(HubSerialData, AssembledLinesReachTheSurveyOutputStampedAtTheirFirstCharacter)
{
    surveyHub(2);
    const uint64_t start = 5'000'000'000;   // above 32 bits: the high stamp word counts
    auto entries = textOnPort(2, "AB\r\nCD\r\nEF\r\n", start);
    transport().deliverToHubSocket(serialData(9, entries));

    const auto records = surveyRecords();
    ASSERT_EQ(records.size(), 2u);
    const auto first = lineRecord(records[0]);
    EXPECT_EQ(first.hubId, 9);
    EXPECT_EQ(first.port, 2);
    EXPECT_FALSE(first.conversionFailed);
    EXPECT_EQ(first.text, "AB\r\nCD\r\n");
    EXPECT_EQ(first.timeUs, start - 937);   // less one character time
    const auto second = lineRecord(records[1]);
    EXPECT_EQ(second.text, "EF\r\n");
    EXPECT_EQ(second.timeUs, start + 8 - 937);
}

TEST_F(HubSerialData, LinesOfEachPortAreAssembledApartAcrossMessages)
{
    surveyHub(2);
    std::vector<Entry> entries;
    for (const auto& e : textOnPort(2, "\r\nab", 100))
        entries.push_back(e);
    for (const auto& e : textOnPort(5, "\r\nxy\r\n", 200))
        entries.push_back(e);
    transport().deliverToHubSocket(serialData(9, entries));
    transport().deliverToHubSocket(serialData(9, textOnPort(2, "c\r\n", 300)));

    const auto records = surveyRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(lineRecord(records[0]).port, 5);
    EXPECT_EQ(lineRecord(records[0]).text, "\r\nxy\r\n");
    EXPECT_EQ(lineRecord(records[0]).timeUs, 200u);   // port 5 unconfigured: no character time
    EXPECT_EQ(lineRecord(records[1]).port, 2);
    EXPECT_EQ(lineRecord(records[1]).text, "\r\nabc\r\n");
}

TEST_F(HubSerialData, SingleBytesGoOutAtOnceAndOtherPortsAreIgnored)
{
    surveyHub(2);
    transport().deliverToHubSocket(serialData(9, {{255, 'Q', 777}, {8, 'x', 1}, {254, 'y', 2}, {255, 'R', 778}}));
    const auto records = surveyRecords();
    ASSERT_EQ(records.size(), 2u);
    const auto q = lineRecord(records[0]);
    EXPECT_EQ(q.port, 255);
    EXPECT_EQ(q.text, "Q");
    EXPECT_EQ(q.timeUs, 777u);
    EXPECT_EQ(lineRecord(records[1]).text, "R");
}

TEST_F(HubSerialData, EntryCountBeyondTheMessageIsCutToTheEntriesPresent)
{
    surveyHub(2);
    transport().deliverToHubSocket(serialData(9, {{255, 'Q', 1}, {255, 'R', 2}}, 4000));
    EXPECT_EQ(surveyRecords().size(), 2u);
    transport().deliverToHubSocket(message(hubwire::SerialDataType, 9, 12));   // shorter than its header
    EXPECT_EQ(surveyRecords().size(), 2u);
    EXPECT_EQ(recorder().count(101), 2u);
}

TEST_F(HubSerialData, ModeOneForwardsTheWholeMessageAndModeZeroNothing)
{
    auto hub = surveyHub(1);
    transport().deliverToHubSocket(serialData(9, {{2, 'a', 1000}, {255, 'b', 2000}}));
    auto records = surveyRecords();
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].size(), survey::HubRecordHeaderSize + 2 * survey::HubSerialEntrySize);
    EXPECT_EQ(records[0][0], survey::HubSerialType);
    EXPECT_EQ(readU16(records[0].data(), 6), 2);
    EXPECT_EQ(readU32(records[0].data(), 16 + 8), 63u);    // 1000 - 937 us
    EXPECT_EQ(readU32(records[0].data(), 28 + 8), 2000u);  // port 255: no character time

    hub->SetSurveyNetworkMode(0);
    transport().clearSent();
    transport().deliverToHubSocket(serialData(9, textOnPort(2, "\r\nA\r\n", 1)));
    EXPECT_TRUE(surveyRecords().empty());
    EXPECT_EQ(recorder().count(101), 2u);
}

TEST_F(HubSerialData, HubMessagesReachTheHubHandlerWithTheirTypes)
{
    surveyHub(0);
    const auto data = serialData(9, {{1, 'a', 1}});
    transport().deliverToHubSocket(data);
    transport().deliverToHubSocket(message(hubwire::SerialAckType, 9, 16));
    transport().deliverToHubSocket(message(hubwire::PassOnType, 9, 12));
    transport().deliverToHubSocket(message(0x99, 9, 12));
    transport().deliverToHubSocket(message('I', 9, 12));
    // Another hub's serial data, acknowledgement and pass-on are not this hub's.
    transport().deliverToHubSocket(serialData(7, {{1, 'a', 1}}));
    transport().deliverToHubSocket(message(hubwire::SerialAckType, 7, 16));
    transport().deliverToHubSocket(message(hubwire::PassOnType, 7, 12));

    const auto calls = recorder().calls();
    std::vector<std::pair<int32_t, int32_t>> seen;
    for (const auto& c : calls)
        seen.emplace_back(c.type, c.length);
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {101, static_cast<int32_t>(data.size())}, {102, -1}, {103, -1}, {handler::UnknownMessage, -1},
        {handler::MessageI, -1}};
    EXPECT_EQ(seen, expected);
}

TEST_F(HubSerialData, HubReportsAreDroppedInTheColumnModesButDatagramsAreNot)
{
    surveyHub(0, 2);
    transport().deliverToHubSocket(serialData(9, {{1, 'a', 1}}));
    transport().deliverToHubSocket(message(hubwire::SerialAckType, 9, 16));
    transport().deliverToHubSocket(hubStatus(9, 0x105));
    const auto calls = recorder().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].type, handler::HubDatagram);
}

} // namespace
} // namespace lmr::test
