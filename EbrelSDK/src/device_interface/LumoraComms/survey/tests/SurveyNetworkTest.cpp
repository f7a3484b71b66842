// The survey output's records byte for byte for each mode, what it sends and
// where (saturated detections flagged), the ping-rate average and the
// settings.
#include "survey/SurveyNetwork.h"

#include "SurveyInputs.h"

#include <gtest/gtest.h>


namespace lmr::survey::test {
namespace {

// One call of the output function. The bytes are copied out of the caller's buffer, so a test can
// compare the record after ForwardTarget has returned.
struct Sent {
    std::string destination, second;
    uint16_t port;
    std::vector<uint8_t> bytes;
};

// Runs a CSurveyNetwork with no socket and no real clock. Both functions given to it work on the
// members below: what would be sent lands in sent, and the stamps handed over for conversion land
// in conversions.
class SurveyOutput : public ::testing::Test {
protected:
    CSurveyNetwork survey{[this](const std::string& d, const std::string& s, uint16_t port, const uint8_t* data,
                                 uint32_t length) {
                              sent.push_back({d, s, port, std::vector<uint8_t>(data, data + length)});
                              return 0u;
                          },
                          [this](uint64_t us) {
                              // The stamp is noted and the answer is whatever time holds at that
                              // moment, so a test picks success or failure of the conversion by
                              // assigning to time before it forwards anything.
                              conversions.push_back(us);
                              return time;
                          }};
    // The beam count is fixed at 4 to match fourBeamPing; a test that needs another count calls
    // ForwardTarget itself.
    void forward(const SurveyPing& p) { survey.ForwardTarget(p.record.data(), 4, p.sonar, p.parameters); }

    std::vector<Sent> sent;
    std::vector<uint64_t> conversions;
    ConvertedTime time{1700000000, 250000, true};
};

TEST_F(SurveyOutput, EachModeSendsItsRecordByteForByte)
{
    const struct {
        uint16_t mode;
        std::vector<uint8_t> expected;
    } cases[] = {{1, expectedMode1()}, {2, expectedMode2()}, {3, expectedMode3()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        sent.clear();
        survey.SetMode("127.0.0.5", 4711, c.mode, 30000);
        forward(fourBeamPing());
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].destination, "127.0.0.5");
        // SetMode is given no such value, so this second string comes from CSurveyNetwork itself.
        EXPECT_EQ(sent[0].second, "255.255.255.0");
        EXPECT_EQ(sent[0].port, 4711);
        EXPECT_EQ(sent[0].bytes, c.expected);
    }
    // The list is not cleared between modes, so three equal entries mean one conversion per
    // forwarded ping, in each of the three modes.
    EXPECT_EQ(conversions, std::vector<uint64_t>(3, 5000000));
}

TEST_F(SurveyOutput, NothingIsSentInModeZeroOrAnUnknownMode)
{
    forward(fourBeamPing());   // mode 0 from construction
    // Mode 4 lies just above the highest mode that has a record.
    survey.SetMode("127.0.0.1", 1000, 4, 30000);
    forward(fourBeamPing());
    EXPECT_TRUE(sent.empty());
}

TEST_F(SurveyOutput, WithoutTimeConversionTheTimeIsZeroAndMarkedFailed)
{
    time = ConvertedTime{};
    survey.SetMode("127.0.0.1", 1000, 3, 30000);
    forward(fourBeamPing());
    ASSERT_EQ(sent.size(), 1u);
    const auto& b = sent[0].bytes;
    // The two time words of the mode 3 record are at 8 and 12, and byte 83 marks the failed
    // conversion. The record still goes out, so a receiver has to look at that byte before it uses
    // the time.
    EXPECT_EQ(readU32(b.data(), 8), 0u);
    EXPECT_EQ(readU32(b.data(), 12), 0u);
    EXPECT_EQ(b[83], 1);
}

TEST_F(SurveyOutput, PingRateAverageAndTheRateField)
{
    survey.SetMode("127.0.0.1", 1000, 3, 30000);
    forward(fourBeamPing(5000000));
    // One ping gives no interval, so the average is still 0. The second comes 200000 us later,
    // which makes 1000000 / 200000 = 5 Hz.
    EXPECT_EQ(survey.averagePingRate(), 0.0);
    forward(fourBeamPing(5200000));
    EXPECT_NEAR(survey.averagePingRate(), 5.0, 1e-9);
    // Stamps are unsigned, so a plain subtraction here would wrap to a huge interval. The ping is
    // left out of the average but is still sent, hence three records below.
    forward(fourBeamPing(5100000));   // earlier: adds nothing
    EXPECT_NEAR(survey.averagePingRate(), 5.0, 1e-9);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].bytes, expectedMode3(0)) << "no rate measured yet";
    // The field holds thousandths of a hertz, so 5 Hz is written as 5000.
    EXPECT_EQ(readU32(sent[1].bytes.data(), 56), 5000u) << "5 Hz measured, 5 Hz configured";
}

TEST_F(SurveyOutput, RateFieldNeedsAMeasuredRateNearTheConfiguredOne)
{
    survey.SetMode("127.0.0.1", 1000, 3, 30000);
    // A period of 200000 us means 5 Hz configured. An interval of 204082 us gives about 4.9 Hz,
    // which is near enough, and the field then carries the configured 5000 and not 4900. An
    // interval of 222222 us gives 4.5 Hz, which is too far off, and the field is 0.
    const struct {
        const char* name;
        uint64_t secondPingUs;
        uint8_t modeByte;
        uint32_t periodUs;
        uint32_t field;
    } cases[] = {
        {"4.9 Hz measured, 5 Hz configured", 5000000 + 204082, 1, 200000, 5000},
        {"4.5 Hz measured, 5 Hz configured", 5000000 + 222222, 1, 200000, 0},
        {"mode byte not 1", 5000000 + 200000, 2, 200000, 0},
        {"no period", 5000000 + 200000, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, because the average would otherwise still hold the rates of
        // the cases before. It gets no conversion function, and its pings are sent all the same.
        CSurveyNetwork fresh([&](const std::string&, const std::string&, uint16_t, const uint8_t* d, uint32_t n) {
            sent.push_back({"", "", 0, std::vector<uint8_t>(d, d + n)});
            return 0u;
        }, nullptr);
        fresh.SetMode("127.0.0.1", 1000, 3, 30000);
        // Two pings are needed to measure a rate. The list is cleared before each one, so what
        // remains is the record of the second, the first that can carry a rate.
        for (uint64_t at : {uint64_t{5000000}, c.secondPingUs}) {
            SurveyPing p = fourBeamPing(at);
            p.record[16] = c.modeByte;
            p.sonar.interPingPeriodUs = c.periodUs;
            sent.clear();
            fresh.ForwardTarget(p.record.data(), 4, p.sonar, p.parameters);
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(readU32(sent[0].bytes.data(), 56), c.field);
    }
}

TEST_F(SurveyOutput, OddBeamCountKeepsTheLastBeamsFlag)
{
    survey.SetMode("127.0.0.1", 1000, 1, 30000);
    SurveyPing p = fourBeamPing();
    // The ping holds four beams but 3 is passed, and the count given in the call decides what is
    // written.
    survey.ForwardTarget(p.record.data(), 3, p.sonar, p.parameters);
    ASSERT_EQ(sent.size(), 1u);
    const auto& b = sent[0].bytes;
    // 72 bytes come before the beam data and 3 x 2 = 6 follow, so the flags start at 78. Three
    // beams take two flag bytes, and two more bytes end the record.
    ASSERT_EQ(b.size(), 72u + 6 + 2 + 2);
    EXPECT_EQ(b[78], 0x70);
    EXPECT_EQ(b[79], 0x00);
    // This count has its high byte first, unlike the fields read with readU16 and readU32, so it
    // is put together by hand.
    EXPECT_EQ((b[70] << 8) | b[71], 3);
}

TEST_F(SurveyOutput, AddressIsCutToTwentyCharacters)
{
    survey.SetMode("127.000.000.001.extra-text", 1000, 1, 30000);
    // "127.000.000.001." is 16 characters long, which leaves room for four more.
    EXPECT_EQ(survey.settings().address, "127.000.000.001.extr");
    // A null address is stored as an empty one, and the other settings are still taken over.
    survey.SetMode(nullptr, 9, 2, 100);
    EXPECT_EQ(survey.settings().address, "");
    EXPECT_EQ(survey.settings().port, 9);
}

// A hub's serial-data message: entries (port, byte, 48-bit stamp) from 16.
std::vector<uint8_t> hubMessage(uint16_t claimedCount, const std::vector<std::pair<uint8_t, uint64_t>>& entries)
{
    std::vector<uint8_t> m(16 + 8 * entries.size(), 0);
    m[0] = 0xA1;
    // The claimed count is written as given, independent of how many entries follow, so that a
    // test can make the two disagree.
    writeU16(m.data(), 10, claimedCount);
    for (size_t j = 0; j < entries.size(); ++j) {
        uint8_t* e = m.data() + 16 + 8 * j;
        e[0] = entries[j].first;
        e[1] = static_cast<uint8_t>('a' + j);
        // The stamp is split into its low 32 bits at 2 and its high 16 bits at 6: 0x100000000 +
        // 10937 becomes 10937 and 1.
        writeU32(e, 2, static_cast<uint32_t>(entries[j].second));
        writeU16(e, 6, static_cast<uint16_t>(entries[j].second >> 32));
    }
    return m;
}

TEST_F(SurveyOutput, HubSerialDataRecordsInModeThree)
{
    PortCharacterTimes times{};
    times[2] = 937;
    // The first stamp lies above 32 bits, so losing its high part would show. Port 2 takes 937 off
    // it, leaving 10000 in the low part; the stamp of port 255 stays at 5000.
    const auto message = hubMessage(2, {{2, 0x0001'0000'0000 + 10937}, {255, 5000}});
    survey.ForwardHubData(0x0BAD, message.data(), message.size(), times);
    EXPECT_TRUE(sent.empty()) << "mode 0";

    survey.SetMode("127.0.0.1", 1000, 3, 30000);
    survey.ForwardHubData(0x0BAD, message.data(), message.size(), times);
    ASSERT_EQ(sent.size(), 1u);
    // The length field leaves out the first four bytes: 16 + 2 x 12 = 40 bytes in all, written as
    // 36 (0x24). In each entry the port and the data byte are followed by two zero bytes and the
    // converted time, seconds before microseconds.
    EXPECT_EQ(sent[0].bytes, fromHex("0101" "2400" "ad0b" "0200" "0000000000000000"
                                     "02610000" "00f15365" "90d00300"
                                     "ff620000" "00f15365" "90d00300"));
    EXPECT_EQ(conversions, (std::vector<uint64_t>{0x0001'0000'0000 + 10000, 5000}))
        << "each stamp less its port's character time";
}

TEST_F(SurveyOutput, HubMessageClaimingMoreEntriesThanItHoldsGivesThoseItHolds)
{
    survey.SetMode("127.0.0.1", 1000, 3, 30000);
    const auto message = hubMessage(500, {{1, 100}});
    survey.ForwardHubData(7, message.data(), message.size(), PortCharacterTimes{});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes.size(), 16u + 12);
    // The count in the record is that of the entries found in the message, 1, and not the claimed
    // 500.
    EXPECT_EQ(readU16(sent[0].bytes.data(), 6), 1);
    sent.clear();
    survey.ForwardHubData(7, message.data(), 15, PortCharacterTimes{});
    EXPECT_TRUE(sent.empty()) << "shorter than the message header";
}

TEST_F(SurveyOutput, HubLineRecords)
{
    survey.SetMode("127.0.0.1", 1000, 3, 30000);
    const std::string line = "$GPGGA,1*5C\r\n";
    time = ConvertedTime{};
    // The last two arguments are the stamp and the character time: 20000 - 1000 = 19000 is
    // converted for port 4, while port 255 keeps 20000.
    survey.ForwardHubLine(0x0BAD, 4, reinterpret_cast<const uint8_t*>(line.data()), line.size(), 20000, 1000);
    survey.ForwardHubLine(0x0BAD, 255, reinterpret_cast<const uint8_t*>("x"), 1, 20000, 1000);
    ASSERT_EQ(sent.size(), 2u);
    // The length again leaves out the first four bytes: 16 + 13 characters = 29, written as 25
    // (0x19). The line is passed on whole, with its carriage return and line feed.
    std::vector<uint8_t> expected = fromHex("0201" "1900" "ad0b" "04" "01" "00000000" "00000000");
    expected.insert(expected.end(), line.begin(), line.end());
    EXPECT_EQ(sent[0].bytes, expected);
    EXPECT_EQ(sent[1].bytes, fromHex("0201" "0d00" "ad0b" "ff" "01" "00000000" "00000000" "78"));
    EXPECT_EQ(conversions, (std::vector<uint64_t>{19000, 20000})) << "no character time for single bytes";
}

TEST(PingRateAverage, AveragesTheLastFifty)
{
    PingRateAverage average;
    // With nothing added the average is 0, not the result of a division by zero.
    EXPECT_EQ(average.average(), 0.0);
    for (int i = 0; i < 50; ++i)
        average.add(1.0);
    EXPECT_DOUBLE_EQ(average.average(), 1.0);
    // These push out the 25 oldest values, leaving (25 x 1 + 25 x 3) / 50 = 2. An average over all
    // 75 would be about 1.67.
    for (int i = 0; i < 25; ++i)
        average.add(3.0);
    EXPECT_DOUBLE_EQ(average.average(), 2.0);
    EXPECT_EQ(average.count(), 50u);
}

} // namespace
} // namespace lmr::survey::test
