// A network sonar's serial links end to end: the local port on a
// pseudo-terminal, the sonar's side through the recording transport, the
// retransmission on the test clock.
#include "NetworkFixture.h"

#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <fstream>
#include <unistd.h>

namespace lmr::test {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// Plays both ends of a sonar's serial links by hand, so that each step between a piece and its
// acknowledgement can be checked alone. Bytes put into the pseudo-terminal arrive in the
// background and are waited for; the tests themselves call ResendSerialData and FlushSerialLinks
// and move the clock. The sonar's messages come in through deliver, and what went out is read back
// with sentOfType. Type 0x2A carries data to the sonar and 'O' acknowledges it, while 0x39 and
// 0xB7 acknowledge the sonar's own 'H' and 'Y' data.
constexpr uint16_t SonarId = 0x1234;
constexpr int32_t LocalPort = 201;

class SerialBridge : public NetworkFixture {
protected:
    void SetUp() override
    {
        NetworkFixture::SetUp();
        sonar = readySonar(SonarId, 28, 5);
        sonar->setLinkVersion(2);
        transport().clearSent();
    }
    void TearDown() override
    {
        sonar.reset();
        NetworkFixture::TearDown();
    }

    std::vector<SentDatagram> sentOfType(uint8_t type) const
    {
        std::vector<SentDatagram> out;
        for (auto& d : fakes.transport->sent())
            if (!d.bytes.empty() && d.bytes[0] == type)
                out.push_back(d);
        return out;
    }
    // The data starts after ten header bytes, so {'a', 'b', 'c'} makes a message of 13. The
    // sequence in byte 9 is what marks a second copy as a repeat.
    Bytes serialData(uint8_t type, uint8_t sequence, const Bytes& data, uint16_t id = SonarId)
    {
        Bytes m = message(type, id, 10 + data.size());
        m[1] = 2;
        m[8] = 4;   // plain bytes
        m[9] = sequence;
        std::copy(data.begin(), data.end(), m.begin() + 10);
        return m;
    }
    // Byte 8 names the type being acknowledged and byte 9 its sequence; the piece in flight is
    // released only if that sequence is its own.
    void acknowledge(uint8_t sequence)
    {
        Bytes ack = message('O', SonarId, 10);
        ack[8] = 0x2A;
        ack[9] = sequence;
        deliver(ack);
    }

    testsupport::PseudoTerminal pty;
    testsupport::ScopedComPort comPort{LocalPort, pty.slavePath()};
    std::shared_ptr<CLmrSonar> sonar;
};

TEST_F(SerialBridge, LocalPortBytesGoOutAsPiecesOneAtATimeUntilAcknowledged)
{
    ASSERT_TRUE(sonar->InitComPort(LocalPort, 115200, 0, 0, 0));
    Bytes written(600);
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<uint8_t>(i * 7);
    pty.writeToSlave(written);
    ASSERT_TRUE(testsupport::eventually([&] { return sonar->serialLink(0).pendingPieces() > 0; }));

    // The piece in flight goes once, again only after 500 ms, and stays
    // until its own sequence number is acknowledged.
    sonar->ResendSerialData();
    sonar->ResendSerialData();
    auto out = sentOfType(0x2A);
    ASSERT_EQ(out.size(), 1u);
    const Bytes first = out[0].bytes;
    EXPECT_EQ(first[6], 2);   // port marker
    EXPECT_EQ(first[7], 1);
    EXPECT_EQ(first[9], 0);
    // The limit itself is not enough: at 500 ms nothing goes, at 501 the second copy does.
    fakes.clock->advanceMs(500);
    sonar->ResendSerialData();
    EXPECT_EQ(sentOfType(0x2A).size(), 1u);
    fakes.clock->advanceMs(1);
    sonar->ResendSerialData();
    ASSERT_EQ(sentOfType(0x2A).size(), 2u);
    EXPECT_EQ(sentOfType(0x2A).back().bytes, first);
    EXPECT_EQ(sonar->rs232TxRetryCount(0), 1);
    // Sequence 7 is not in flight, so piece 0 stays; the clock has not moved since the retry, so
    // no third copy goes either.
    acknowledge(7);
    sonar->ResendSerialData();
    EXPECT_EQ(sentOfType(0x2A).size(), 2u);

    // However the port's bytes came in, they go out in order, in pieces of
    // at most 254 bytes with consecutive sequence numbers.
    Bytes carried(first.begin() + 10, first.end());
    uint8_t sequence = 0;
    // The first piece and its retry are already out, so the next message seen is the third and
    // carries sequence 1.
    size_t seen = 2;
    // Each round acknowledges the current piece, which lets the next one go. While the port has
    // yielded no more bytes, a round just repeats the same acknowledgement. The clock stands still
    // here, so the retry count stays at 1.
    ASSERT_TRUE(testsupport::eventually([&] {
        acknowledge(sequence);
        sonar->ResendSerialData();
        const auto all = sentOfType(0x2A);
        if (all.size() > seen) {
            seen = all.size();
            const Bytes& m = all.back().bytes;
            EXPECT_EQ(m[9], ++sequence);
            // Byte 8 counts the data plus one, so 254 bytes give 255, the most it can hold.
            EXPECT_EQ(m[8], m.size() - 10 + 1);
            EXPECT_LE(m.size() - 10, 254u);
            carried.insert(carried.end(), m.begin() + 10, m.end());
        }
        return carried.size() >= written.size();
    }));
    EXPECT_EQ(carried, written);
    EXPECT_EQ(sonar->rs232TxRetryCount(0), 1);
}

TEST_F(SerialBridge, RepeatedDataIsAcknowledgedTwiceAndWrittenOnce)
{
    ASSERT_TRUE(sonar->InitComPort(LocalPort, 115200, 0, 1, 0));
    const Bytes first = serialData('H', 5, {'a', 'b', 'c'});
    deliver(first);
    // A repeat has to be acknowledged as well, or a sender that missed the first acknowledgement
    // would keep sending.
    deliver(first);
    deliver(serialData('H', 6, {'d'}));
    const auto acks = sentOfType(0x39);
    ASSERT_EQ(acks.size(), 3u);
    for (size_t i = 0; i < acks.size(); ++i) {
        EXPECT_EQ(acks[i].bytes.size(), 10u);
        EXPECT_EQ(acks[i].bytes[8], 'H');
        EXPECT_EQ(acks[i].bytes[9], i < 2 ? 5 : 6);
    }
    EXPECT_EQ(sonar->rs232RxRetryCount(0), 1);
    sonar->FlushSerialLinks();
    EXPECT_EQ(pty.readFromSlave(4, 10s), (Bytes{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(pty.readFromSlave(1, 200ms), Bytes{});
    EXPECT_EQ(recorder().count(handler::SerialPortData), 0u);
}

TEST(SerialBridgeReception, DataWithoutALocalPortReachesTheHandler)
{
    struct Case {
        const char* name;
        uint8_t type;
        uint16_t id;
        int32_t state;
        int32_t model;
        uint8_t source;
        size_t handlerCalls;
        uint8_t deliveredType;
        uint8_t ackType;
        size_t acks;
    };
    // On model 28 a source tag of 4 turns 'H' into 0xB5 for the handler, while the acknowledgement
    // still answers the 'H' that came in. Model 31 keeps 'H' under the same tag, and in state 3
    // the data is neither delivered nor acknowledged.
    const Case cases[] = {
        {"port 0", 'H', SonarId, 4, 28, 2, 1, 'H', 0x39, 1},
        {"port 1", 'Y', SonarId, 4, 28, 2, 1, 'Y', 0xB7, 1},
        {"port-1 data tagged as port 0", 'H', SonarId, 4, 28, 4, 1, 0xB5, 0x39, 1},
        {"tag ignored by other models", 'H', SonarId, 4, 31, 4, 1, 'H', 0x39, 1},
        {"link not up", 'H', SonarId, 3, 28, 2, 0, 0, 0x39, 0},
    };
    for (const auto& c : cases) {
        // A new network for each row, since all rows use sequence 3 and a shared link could take
        // the later ones for repeats.
        FakePlatform fakes;
        CLumoraNetwork network(fakes.platform());
        ASSERT_TRUE(network.Init());
        network.setSoftwareMode(5);
        network.SetHandlerFunction(&HandlerRecorder::handler);
        auto sonar = network.GetSonar(SonarId);
        sonar->SetHeadType(c.model);
        sonar->setDeviceState(c.state);
        sonar->setLinkVersion(2);
        HandlerRecorder::instance().clear();
        HandlerRecorder::instance().setMessageCopyLength(16);
        fakes.transport->clearSent();

        Bytes m = message(c.type, c.id, 16, c.source);
        m[1] = 2;
        m[8] = 4;
        m[9] = 3;
        fakes.transport->deliverToSonarSocket(m);
        const auto calls = HandlerRecorder::instance().callsOfType(handler::SerialPortData);
        ASSERT_EQ(calls.size(), c.handlerCalls) << c.name;
        if (!calls.empty()) {
            EXPECT_EQ(calls[0].bytes[0], c.deliveredType) << c.name;
            EXPECT_EQ(calls[0].length, 16) << c.name;
        }
        size_t acks = 0;
        for (const auto& d : fakes.transport->sent())
            if (d.bytes[0] == c.ackType && d.bytes[8] == c.type && d.bytes[9] == 3)
                ++acks;
        EXPECT_EQ(acks, c.acks) << c.name;
        HandlerRecorder::instance().clear();
    }
}

TEST_F(SerialBridge, DataOfAnotherSonarIsNeitherAcknowledgedNorDelivered)
{
    // A second sonar that is up too, under id 1: the data's id 0x0777 matches neither it nor the
    // fixture's.
    auto catchAll = network->GetSonar(1);
    catchAll->setDeviceState(4);
    catchAll->setLinkVersion(2);
    deliver(serialData('H', 1, {'x'}, 0x0777));
    EXPECT_TRUE(sentOfType(0x39).empty());
    EXPECT_EQ(recorder().count(handler::SerialPortData), 0u);
}

TEST_F(SerialBridge, LongDataFromTheHostIsSplitIntoPieces)
{
    Bytes data(600);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(sonar->SendRS232(0, 600, data.data()), 2);
    EXPECT_EQ(sonar->serialLink(0).pendingPieces(), 3);
    const size_t sizes[] = {254, 254, 92};
    size_t from = 0;
    for (uint8_t sequence = 0; sequence < 3; ++sequence) {
        sonar->ResendSerialData();
        const Bytes m = sentOfType(0x2A).back().bytes;
        ASSERT_EQ(m.size(), 10 + sizes[sequence]);
        EXPECT_EQ(m[9], sequence);
        EXPECT_EQ(Bytes(m.begin() + 10, m.end()), Bytes(data.begin() + from, data.begin() + from + sizes[sequence]));
        from += sizes[sequence];
        // Without this the next pass would find the same piece still in flight and send nothing
        // new.
        acknowledge(sequence);
    }
    // Links are numbered 0 and 1; each of these calls refuses an index beyond them.
    EXPECT_EQ(sonar->SendRS232(2, 1, data.data()), -1);
    EXPECT_EQ(sonar->WriteToComPort(data.data(), 1, 3), -1);
    EXPECT_FALSE(sonar->InitComPort(LocalPort, 115200, 0, 0, 2));
}

} // namespace
} // namespace lmr::test
