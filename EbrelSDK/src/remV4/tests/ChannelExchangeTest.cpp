// Two channels of each kind exchanging messages through the real transport:
// UDP on loopback (in a private network namespace) and serial through a
// pair of pseudo-terminals.

#include "ChannelHarness.h"
#include "CodecHarness.h"
#include "NullModem.h"

#include "comm/CommFactory.h"
#include "comm/NetworkComm.h"
#include "comm/SerialComm.h"
#include "packet_codec/VellmoraSerialPacketHeader.h"

#include "support/LoggedText.h"
#include "support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace RuzI4Viz;
using namespace remv4test;
using namespace std::chrono_literals;

const std::string Loopback = std::to_string(htonl(INADDR_LOOPBACK));
constexpr uint16_t PortA = 52920, PortB = 52921;

// A clock that stays put: token time-outs never fire during the exchange.
HalfDuplexProtocol::Clock frozenClock()
{
    const auto start = std::chrono::steady_clock::now();
    return [start] { return start; };
}

struct Pair {
    Inbox inboxA, inboxB;
    std::unique_ptr<IComm> a, b;
};

QMessageParam to(uint16_t port, QMessageParam m)
{
    m.port = port;
    return m;
}

std::unique_ptr<IComm> makeChannel(CommMode mode, Inbox& inbox, bool master, uint32_t portNumber)
{
    CommAddress address;
    address.portNumber = portNumber;
    address.master = master;
    address.clock = frozenClock();
    return makeComm(mode, &inbox, address);
}

void openNetworkPair(Pair& pair, CommMode mode)
{
    pair.a = makeChannel(mode, pair.inboxA, true, 0);
    pair.b = makeChannel(mode, pair.inboxB, false, 0);
    ASSERT_TRUE(pair.a && pair.b);
    ASSERT_EQ(pair.a->open(Loopback, PortA), 0u);
    ASSERT_EQ(pair.b->open(Loopback, PortB), 0u);
}

TEST(RemV4Channels, UdpPairsExchangeMessages)
{
    const Bytes reply = pattern(100, 5), image = pattern(3000, 9), answer = pattern(60, 11);
    for (CommMode mode : {CommMode::NetworkRemV4, CommMode::HalfDuplexNetworkRemV4}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Pair pair;
        openNetworkPair(pair, mode);
        // B answers first: on a half-duplex link it waits for the token.
        ASSERT_TRUE(pair.b->send(to(PortA, message(28, answer))));
        ASSERT_TRUE(pair.a->send(to(PortB, message(32, image))));
        ASSERT_TRUE(pair.a->send(to(PortB, message(28, reply))));

        const auto atB = pair.inboxB.waitFor(2);
        ASSERT_EQ(atB.size(), 2u);
        EXPECT_EQ(atB[0].kind, 32u);
        EXPECT_EQ(atB[0].data, image);
        EXPECT_EQ(atB[1].kind, 28u);
        EXPECT_EQ(atB[1].data, reply);
        const auto atA = pair.inboxA.waitFor(1);
        ASSERT_EQ(atA.size(), 1u);
        EXPECT_EQ(atA[0].kind, 28u);
        EXPECT_EQ(atA[0].data, answer);
    }
}

TEST(RemV4Channels, RawUdpPairPassesDatagramsAsTheyAre)
{
    Pair pair;
    openNetworkPair(pair, CommMode::NetworkComm);
    const Bytes datagram = pattern(700, 3);
    ASSERT_TRUE(pair.a->send(to(PortB, message(0, datagram))));
    const auto atB = pair.inboxB.waitFor(1);
    ASSERT_EQ(atB.size(), 1u);
    EXPECT_EQ(atB[0].data, datagram);
    EXPECT_EQ(atB[0].kind, INADDR_LOOPBACK);   // raw channels report the source
}

// Sends one datagram from a plain socket bound to the given loopback address.
void sendFrom(const char* source, uint16_t port, const Bytes& datagram)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &local.sin_addr);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(datagram.size()));
    ::close(fd);
}

TEST(RemV4Channels, RestrictedChannelTakesOnlySendersInsideItsNetwork)
{
    struct Case {
        const char* mask;
        std::vector<const char*> delivered;   // sources, in arrival order
    } cases[] = {
        { "255.255.255.255", { "127.0.0.1" } },                 // only the peer itself
        { "255.0.0.0", { "127.0.0.2", "127.0.0.1" } },          // the whole loopback network
        { "0.0.0.0", { "127.0.0.2", "127.0.0.1" } },            // no restriction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        Inbox inbox;
        NetworkComm channel(&inbox, 0, 0);
        in_addr mask {};
        ::inet_pton(AF_INET, c.mask, &mask);
        channel.restrictSenders(htonl(INADDR_LOOPBACK), mask.s_addr);
        ASSERT_EQ(channel.open(Loopback, PortB), 0u);
        // Loopback delivery is in order: a datagram let through would come first.
        sendFrom("127.0.0.2", PortB, pattern(20, 1));
        sendFrom("127.0.0.1", PortB, pattern(30, 2));
        const auto received = inbox.waitUntil([](const std::vector<Received>& all) {
            return !all.empty() && all.back().data.size() == 30;
        });
        ASSERT_TRUE(received);
        const auto all = inbox.waitFor(0);
        ASSERT_EQ(all.size(), c.delivered.size());
        for (size_t i = 0; i < all.size(); ++i) {
            in_addr expected {};
            ::inet_pton(AF_INET, c.delivered[i], &expected);
            EXPECT_EQ(all[i].kind, ntohl(expected.s_addr));   // raw channels report the source
        }
    }
}

TEST(RemV4Channels, NetworkOpenRefusesNonDecimalAddress)
{
    Inbox inbox;
    NetworkRemV4 channel(&inbox, 0, 0);
    for (const char* text : {"", "127.0.0.1", "12a", "-1", "4294967296"})
        EXPECT_EQ(channel.open(text, PortA), ErrInvalidPeerAddress) << text;
    EXPECT_FALSE(channel.isOpen());
}

void openSerialPair(Pair& pair, CommMode mode, const NullModem& cable)
{
    pair.a = makeChannel(mode, pair.inboxA, true, 3);
    pair.b = makeChannel(mode, pair.inboxB, false, 4);
    ASSERT_TRUE(pair.a && pair.b);
    ASSERT_EQ(pair.a->open(cable.endA(), 115200), 0u);
    ASSERT_EQ(pair.b->open(cable.endB(), 115200), 0u);
}

TEST(RemV4Channels, FramedSerialPairsExchangeMessages)
{
    const Bytes reply = pattern(100, 5), image = pattern(9000, 9), answer = pattern(60, 11);
    for (CommMode mode : {CommMode::VellmoraSerialRs232, CommMode::VellmoraSerialRs485}) {
        SCOPED_TRACE(static_cast<int>(mode));
        NullModem cable;
        Pair pair;
        openSerialPair(pair, mode, cable);
        ASSERT_TRUE(pair.b->send(message(28, answer, 0x28, 1, true)));
        ASSERT_TRUE(pair.a->send(message(32, image, 0x28, 1, true)));
        ASSERT_TRUE(pair.a->send(message(28, reply, 0x28, 1, false)));

        const auto atB = pair.inboxB.waitFor(2);
        ASSERT_EQ(atB.size(), 2u);
        EXPECT_EQ(atB[0].data, image);
        EXPECT_EQ(atB[1].data, reply);
        const auto atA = pair.inboxA.waitFor(1);
        ASSERT_EQ(atA.size(), 1u);
        EXPECT_EQ(atA[0].data, answer);
    }
}

TEST(RemV4Channels, DamagedSerialFramesAreRefusedAndLoggedInTheLinksOwnWords)
{
    testsupport::LoggedText logged;
    testsupport::PseudoTerminal line;
    Inbox inbox;
    const auto channel = makeChannel(CommMode::VellmoraSerialRs232, inbox, false, 3);
    ASSERT_TRUE(channel);
    ASSERT_EQ(channel->open(line.slavePath(), 115200), 0u);

    // A 10-byte reply in a frame with its CRC: a 24-byte packet in 35 bytes.
    RecordingFactory sink;
    VellmoraSerialPacketHeader codec(&sink);
    const Bytes reply = pattern(10, 3);
    const auto frames = encodeAll(codec, sink, message(28, reply, 0x28, 1, true), 4096);
    ASSERT_EQ(frames.size(), 1u);
    const Bytes& good = frames[0];
    ASSERT_EQ(good.size(), 35u);
    Bytes wrongCrc = good, wrongEnd = good;
    wrongCrc.at(good.size() - 3) ^= 0x55;
    wrongEnd.back() = 0x0B;
    Bytes stream = wrongCrc;
    stream.insert(stream.end(), wrongEnd.begin(), wrongEnd.end());
    stream.insert(stream.end(), good.begin(), good.end());
    line.writeToSlave(stream);

    const auto arrived = inbox.waitFor(1);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].data, reply) << "only the good frame is delivered";
    const std::string text = logged.text();
    EXPECT_NE(text.find("Invalid CRC found ..................\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Invalid packet length received 24 Length expected: 24\n"), std::string::npos) << text;
}

TEST(RemV4Channels, RawSerialPairPassesTheByteStream)
{
    NullModem cable;
    Pair pair;
    openSerialPair(pair, CommMode::SerialRs232, cable);
    const Bytes text = pattern(2000, 4);
    ASSERT_TRUE(pair.a->send(message(0, text)));
    EXPECT_TRUE(pair.inboxB.waitUntil([&](const std::vector<Received>& m) {
        size_t n = 0;
        for (const auto& r : m)
            n += r.data.size();
        return n >= text.size();
    }));
    EXPECT_EQ(pair.inboxB.bytes(), text);
    for (const auto& r : pair.inboxB.waitFor(1, 0ms))
        EXPECT_EQ(r.kind, 4u);   // the receiving port number given at construction
}

TEST(RemV4Channels, ClosedSerialChannelRefusesLineControl)
{
    Inbox inbox;
    SerialRs232 channel(&inbox, 3);
    EXPECT_FALSE(channel.setHardwareLines(1, 1));
    EXPECT_FALSE(channel.setup(9600));
    NullModem cable;
    ASSERT_EQ(channel.open(cable.endA(), 9600), 0u);
    EXPECT_TRUE(channel.setup(19200));
}

} // namespace
