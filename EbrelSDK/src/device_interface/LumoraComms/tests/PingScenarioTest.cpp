// Pings from the sonar simulator through the sonar network over loopback:
// the retry and completion examples end to end, with the requests on the
// wire and the records the handler receives. The network's clock stands
// still, so only the tails drive retries: the stall job never adds one.
#include "support/Eventually.h"
#include "FakeTransport.h"
#include "HandlerRecorder.h"

#include "network/LumoraNetwork.h"
#include "sonar/LmrSonar.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;

constexpr uint16_t SimulatedId = 0x2345;
constexpr char FrameKeyVariable[] = "HALVORN_H264_FRAME_KEY";
const uint8_t FrameKey[5] = {0x3B, 0x81, 0x07, 0xC4, 0x5E};

using testsupport::eventually;

uint16_t le16(const std::vector<uint8_t>& b, size_t o) { return static_cast<uint16_t>(b[o] | (b[o + 1] << 8)); }
uint32_t le32(const std::vector<uint8_t>& b, size_t o) { return le16(b, o) | (uint32_t{le16(b, o + 2)} << 16); }

struct Request {
    uint16_t type, first, count;
    bool operator==(const Request& o) const { return type == o.type && first == o.first && count == o.count; }
};
std::ostream& operator<<(std::ostream& os, const Request& r)
{
    return os << "(" << r.type << ", " << r.first << ", " << r.count << ")";
}

class LmrPingScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read by the receive thread when it first decodes: set before it runs.
        if (const char* previous = std::getenv(FrameKeyVariable))
            savedKey = previous;
        ::setenv(FrameKeyVariable, "3B8107C45E", 1);
        HandlerRecorder::instance().clear();
        sonarsim::SimulatorConfig config;
        sonarsim::SimulatedSonar simulated;
        simulated.id = SimulatedId;
        simulated.modelCode = 0;
        config.sonars.push_back(simulated);
        config.statusInterval = 0ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->start();
        LmrPlatform platform = LmrPlatform::system();
        platform.clock = clock;
        network = std::make_unique<CLumoraNetwork>(platform);
        ASSERT_TRUE(network->Init());
        network->setSoftwareMode(5);
        sonar = network->GetSonar(SimulatedId);
        // Commands go to the simulator on loopback, never to a default address.
        sonar->UseAltIPAddress(127, 0, 0, 1, 255, 0, 0, 0);
        sonar->TxToAltIPAddress(1);
        network->SetHandlerFunction(&HandlerRecorder::handler);
    }

    void TearDown() override
    {
        sonar.reset();
        network.reset();
        simulator->stop();
        HandlerRecorder::instance().clear();
        if (savedKey)
            ::setenv(FrameKeyVariable, savedKey->c_str(), 1);
        else
            ::unsetenv(FrameKeyVariable);
    }

    static HandlerRecorder& recorder() { return HandlerRecorder::instance(); }

    std::vector<HandlerCall> tailRecords() { return recorder().callsOfType(handler::PingTail); }
    bool waitForTails(size_t n) { return eventually([&] { return tailRecords().size() >= n; }); }

    // The requests reach the simulator over loopback after the library sent
    // them, which may be after the handler saw the tail: wait for them.
    std::vector<Request> requestsOnceThere(size_t expected)
    {
        EXPECT_TRUE(simulator->waitForRetryRequests(SimulatedId, expected, 10s));
        return requests();
    }

    std::vector<Request> requests()
    {
        std::vector<Request> out;
        for (const auto& r : simulator->retryRequests(SimulatedId))
            out.push_back({r.requestType, r.firstLine, r.lineCount});
        return out;
    }

    // Every line the handler got for the ping matches what the sonar built.
    void expectLinesMatch(const sonarsim::BuiltPing& ping)
    {
        std::map<uint16_t, std::vector<uint8_t>> seen;
        for (const auto& call : recorder().callsOfType(handler::PingLine))
            if (call.bytes.size() > 16 && call.bytes[9] == ping.pingId)
                seen[le16(call.bytes, 10)] = std::vector<uint8_t>(call.bytes.begin() + 16, call.bytes.end());
        for (uint16_t i = 0; i < ping.lineCount(); ++i) {
            if (ping.neverArrive.count(i)) {
                EXPECT_EQ(seen.count(i), 0u) << "line " << i;
                continue;
            }
            ASSERT_EQ(seen.count(i), 1u) << "line " << i;
            const auto& expected = ping.expected[i];
            ASSERT_EQ(seen[i].size(), expected.size()) << "line " << i;
            for (size_t b = 0; b < expected.size(); ++b)
                ASSERT_EQ(seen[i][b], static_cast<uint8_t>(expected[b])) << "line " << i << " beam " << b;
        }
    }

    static sonarsim::PingScript script(uint8_t pingId)
    {
        sonarsim::PingScript s;
        s.pingId = pingId;
        s.beamCount = 64;
        s.endLine = 10;
        return s;
    }

    std::optional<std::string> savedKey;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<sonarsim::SonarSimulator> simulator;
    std::unique_ptr<CLumoraNetwork> network;
    std::shared_ptr<CLmrSonar> sonar;
};

TEST_F(LmrPingScenario, MissingRunIsAskedForAndTheResentLinesCompleteThePing)
{
    auto s = script(3);
    s.dropLines({4, 5});
    const auto ping = simulator->sendPing(SimulatedId, s);
    ASSERT_TRUE(waitForTails(1));
    EXPECT_EQ(requestsOnceThere(2), (std::vector<Request>{{1, 4, 2}, {2, 0, 1}}));
    const auto tail = tailRecords()[0].bytes;
    EXPECT_EQ(tail[8], 3);
    EXPECT_EQ(le16(tail, 12), 2);   // found missing on arrival
    EXPECT_EQ(le16(tail, 14), 2);   // asked for again
    EXPECT_EQ(le16(tail, 16), 1);
    EXPECT_EQ(le32(tail, 28), 0u);
    expectLinesMatch(ping);
}

TEST_F(LmrPingScenario, LineThatNeverArrivesIsCountedLost)
{
    auto s = script(9);
    s.loseForever({7});
    const auto ping = simulator->sendPing(SimulatedId, s);
    ASSERT_TRUE(waitForTails(1));
    const auto tail = tailRecords()[0].bytes;
    EXPECT_EQ(le32(tail, 28), 1u);
    const auto sent = requestsOnceThere(10);
    // Skipped once in arrival order (line 8 came first), then asked five times.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Request{1, 7, 1}), 5);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Request{2, 0, 1}), 5);
    expectLinesMatch(ping);
}

TEST_F(LmrPingScenario, RepeatedAndReorderedLinesNeedNoRetry)
{
    auto s = script(20);
    s.repeatLine(2, 2).swapLines(5, 6);
    const auto ping = simulator->sendPing(SimulatedId, s);
    ASSERT_TRUE(waitForTails(1));
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(le32(tailRecords()[0].bytes, 28), 0u);
    expectLinesMatch(ping);
}

TEST_F(LmrPingScenario, PingIdsWrapAndALostHeadIsRebuilt)
{
    simulator->sendPing(SimulatedId, script(253));
    simulator->sendPing(SimulatedId, script(254));
    auto third = script(0);
    third.sendHead = false;
    const auto ping = simulator->sendPing(SimulatedId, third);
    ASSERT_TRUE(waitForTails(3));
    std::vector<uint8_t> ids;
    for (const auto& t : tailRecords())
        ids.push_back(t.bytes[8]);
    EXPECT_EQ(ids, (std::vector<uint8_t>{253, 254, 0}));
    const auto heads = recorder().callsOfType(handler::PingHead);
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_EQ(heads[2].bytes[8], 0);
    EXPECT_TRUE(requests().empty());
    expectLinesMatch(ping);
}

TEST_F(LmrPingScenario, RunLengthCodedPingArrivesDecoded)
{
    auto s = script(40);
    s.runLength = true;
    s.samples = sonarsim::samplepattern::sparse();
    s.dropLines({1});
    const auto ping = simulator->sendPing(SimulatedId, s);
    ASSERT_TRUE(waitForTails(1));
    EXPECT_EQ(requestsOnceThere(2), (std::vector<Request>{{1, 1, 1}, {2, 0, 1}}));
    expectLinesMatch(ping);
}

TEST_F(LmrPingScenario, ScrambledH264FrameBecomesAPing)
{
    sonarsim::H264PingScript s;
    s.deviceId = SimulatedId;
    s.frameNumber = 0x107;
    s.width = 128;
    s.height = 64;
    s.maxFragmentData = 700;
    auto built = sonarsim::buildH264Ping(s);
    ASSERT_GT(built.fragments.size(), 1u);
    // Serial-link sonars scramble the coded frame with the frame key (set up
    // by the fixture).
    size_t offset = 0;
    for (auto& fragment : built.fragments) {
        for (size_t i = 36; i < fragment.size(); ++i, ++offset)
            fragment[i] ^= FrameKey[offset % 5];
    }
    simulator->sendDatagrams(SimulatedId, built.fragments);
    ASSERT_TRUE(waitForTails(1));
    EXPECT_EQ(tailRecords()[0].bytes[8], 0x07);
    const auto lines = recorder().callsOfType(handler::PingLine);
    ASSERT_EQ(lines.size(), 64u);
    for (uint16_t row = 0; row < 64; ++row) {
        const auto& line = lines[row].bytes;
        ASSERT_EQ(le16(line, 10), row);
        for (int c = 0; c < 128; ++c)
            ASSERT_EQ(line[16 + static_cast<size_t>(c)], built.image[row * 128u + static_cast<size_t>(c)])
                << row << "/" << c;
    }
}

TEST_F(LmrPingScenario, DefaultConfigurationReachesTheSonar)
{
    sonar->SetHeadType(0);
    simulator->sendStatus(SimulatedId);   // link up: the sonar is ready for configurations
    ASSERT_TRUE(eventually([&] {
        sonar->SendPingConfig();
        return !simulator->received(sonarsim::ofTypeAndId(0x21, SimulatedId)).empty();
    }));
    const auto received = simulator->received(sonarsim::ofTypeAndId(0x21, SimulatedId));
    const auto& bytes = received.front().bytes;
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(bytes[6], 2);
    EXPECT_EQ(le16(bytes, 18), 4);
    EXPECT_EQ(le16(bytes, 22), 33);
    EXPECT_EQ(le32(bytes, 24), 200000u);
    EXPECT_EQ(bytes[61], 29);
}

} // namespace
} // namespace lmr::test
