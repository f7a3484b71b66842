/*
 * Runs the simulator inside the test and checks how it answers commands for one sonar and one hub.
 * Commands leave from a socket of their own, and answers are read at the sonar or hub data port,
 * not at the sender. An answer that must not come is ruled out by a probe whose own answer has to
 * be the next datagram. State changed by a command that gets no answer is read only after a later
 * command shows that it was handled.
 */
#include "LoopbackPeer.h"
#include "ProbeAnswer.h"
#include "support/Eventually.h"

#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

using namespace sonarsim;
using namespace std::chrono_literals;
using sonarsim::testing::kEventDeadline;
using sonarsim::testing::LoopbackPeer;

namespace {

// The two bytes differ, so an id with its bytes swapped would be noticed.
constexpr uint16_t kSonarId = 0x2001;
constexpr uint32_t kSonarAddress = 0x7F000001;
constexpr uint16_t kHubId = 0x0A0B;

// Each test gets a fresh simulator, so flash contents, ack status and handlers do not carry over.
// The data ports are fixed, which means that two of these tests cannot run side by side on one
// loopback interface.
class SonarsimAnswers : public ::testing::Test {
protected:
    SonarsimAnswers()
        : host(kSonarDataPort)
        , hubHost(kHubDataPort)
        , sim(config())
    {
        // Both data sockets are bound by now, so no answer can be sent before there is a socket to
        // take it.
        sim.start();
    }

    // Static because it is called from the initializer list, while the fixture is still being
    // built.
    static SimulatorConfig config()
    {
        SimulatorConfig c;
        SimulatedSonar s;
        s.id = kSonarId;
        s.linkVersion = 2;
        c.sonars.push_back(s);
        c.hubs.push_back(SimulatedHub { kHubId, "127.0.0.1" });
        // Zero turns the periodic status off. Otherwise a status message could arrive ahead of the
        // probe's answer and fail the test.
        c.statusInterval = 0ms;
        return c;
    }

    template <typename Message>
    Message toSonar(Message m)
    {
        // Overwrites only the id and link version and leaves the payload as the caller set it. Hub
        // commands must not go through here, since they would get the sonar's id.
        m.header.deviceId = kSonarId;
        m.header.linkVersion = 2;
        return m;
    }

    void send(const Bytes& b) { sender.sendTo(kSonarAddress, kSonarCommandPort, b); }

    // The datagram of this type, decoded, or a failed assertion.
    template <typename Decoded>
    void receiveDecoded(const LoopbackPeer& peer, uint8_t messageType,
                        std::optional<Decoded> (*decode)(const Bytes&), std::optional<Decoded>& out)
    {
        const auto d = peer.receiveType(messageType, kEventDeadline);
        // A failed ASSERT leaves only this helper, which is why it returns void and fills `out`.
        // Callers wrap the call in ASSERT_NO_FATAL_FAILURE so that they stop too and never read an
        // empty `out`.
        ASSERT_TRUE(d) << "no message of type " << int(messageType);
        out = decode(d->bytes);
        ASSERT_TRUE(out);
    }

    // Looks at the very next datagram, so a test must first take the answers it does expect, and
    // the sonar must be answering commands.
    void expectNothingElseForTheHost()
    {
        sonarsim::testing::expectNothingBeforeTheProbeAnswer(sender, host, kSonarAddress, kSonarId);
    }

    // Once a later command is recorded, every earlier one has been handled.
    void sendFenceAndWait()
    {
        StayAlive fence;
        fence.header.deviceId = kSonarId;
        send(encode(fence));
        // An earlier StayAlive in the same test would satisfy this wait too soon, so a test can
        // use the fence only once and must not send that type before it.
        ASSERT_TRUE(sim.waitForMessage(ofType(type::StayAlive), kEventDeadline));
    }

    // Members are destroyed in reverse order, so the simulator goes first, while the sockets still
    // exist.
    LoopbackPeer host;
    LoopbackPeer hubHost;
    LoopbackPeer sender;
    SonarSimulator sim;
};

// Steps of 13 modulo 256 repeat only after 256 bytes, so a block shifted by less than that does
// not match. Seed 3 gives 3, 16, 29, and at index 20 it wraps: 3 + 260 = 263, stored as 7.
std::array<uint8_t, kFlashBlockDataSize> pattern(uint8_t seed)
{
    std::array<uint8_t, kFlashBlockDataSize> d {};
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = static_cast<uint8_t>(seed + i * 13);
    return d;
}

} // namespace

TEST_F(SonarsimAnswers, FlashWriteWithReadBackAcksAndReturnsTheBlock)
{
    FlashWrite w = toSonar(FlashWrite {});
    w.address = 0xC00400;
    // Flag value 1 asks for the block to be read back after the ack; the next test uses 2 and gets
    // the ack alone.
    w.flags = 1;
    w.data = pattern(3);
    send(encode(w));

    const auto ack = host.receiveType(type::Ack, kEventDeadline);
    ASSERT_TRUE(ack);
    const auto a = decodeAck(ack->bytes);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->header.deviceId, kSonarId);
    EXPECT_EQ(a->header.linkVersion, 2);
    EXPECT_EQ(a->header.source, node::Node2);
    // The ack echoes the flash address, which ties it to the write it answers.
    EXPECT_EQ(a->echo, 0xC00400u);
    EXPECT_EQ(a->status, 0);

    const auto block = host.receiveType(type::FlashBlock, kEventDeadline);
    ASSERT_TRUE(block);
    const auto f = decodeFlashBlock(block->bytes);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->word8, 0xC00400u);
    EXPECT_EQ(f->data, w.data);
    const Bytes stored = sim.readFlash(kSonarId, 0xC00400, 1024);
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), w.data.begin()));
}

TEST_F(SonarsimAnswers, FlashWriteWithoutReadBackOnlyAcks)
{
    FlashWrite w = toSonar(FlashWrite {});
    w.address = 0x200000;
    w.flags = 2;
    w.data = pattern(9);
    send(encode(w));
    // Taken off the queue first, as the ack would otherwise be mistaken for something unexpected.
    ASSERT_TRUE(host.receiveType(type::Ack, kEventDeadline));
    expectNothingElseForTheHost();
    // Reads from inside the block: byte 5 is 9 + 5 * 13 = 74.
    EXPECT_EQ(sim.readFlash(kSonarId, 0x200000 + 5, 1)[0], w.data[5]);
}

TEST_F(SonarsimAnswers, FailingAcksCarryTheStatusAndLeaveFlashErased)
{
    // With a nonzero status the write is not stored, yet the read-back is still sent. It therefore
    // shows erased flash, 0xFF, and not the bytes written.
    sim.setAckStatus(kSonarId, 0x0004);
    FlashWrite w = toSonar(FlashWrite {});
    w.address = 0x400000;
    w.flags = 1;
    w.data = pattern(1);
    send(encode(w));
    std::optional<Ack> a;
    ASSERT_NO_FATAL_FAILURE(receiveDecoded(host, type::Ack, decodeAck, a));
    EXPECT_EQ(a->status, 0x0004);
    std::optional<FlashBlock> f;
    ASSERT_NO_FATAL_FAILURE(receiveDecoded(host, type::FlashBlock, decodeFlashBlock, f));
    EXPECT_EQ(f->data[0], 0xFF);
    EXPECT_EQ(sim.readFlash(kSonarId, 0x400000, 4), Bytes(4, 0xFF));
}

TEST_F(SonarsimAnswers, ReadFromFlashReturnsStoredBytesFromAnyAddress)
{
    // The address is not aligned: two of the four bytes lie before 0x100400 and two after, so both
    // the store and the answer must work across a 1024-byte boundary.
    sim.writeFlash(kSonarId, 0x1003FE, Bytes { 1, 2, 3, 4 });
    send(encode(toSonar(FlashRead { {}, 0x1003FE })));
    std::optional<FlashBlock> f;
    ASSERT_NO_FATAL_FAILURE(receiveDecoded(host, type::FlashBlock, decodeFlashBlock, f));
    EXPECT_EQ(f->word8, 0x1003FEu);
    EXPECT_EQ(f->data[0], 1);
    EXPECT_EQ(f->data[3], 4);
    // Bytes that were never written read as erased flash.
    EXPECT_EQ(f->data[4], 0xFF);
}

TEST_F(SonarsimAnswers, ImageValidMarkerIsReadBackThroughInfoBlockThree)
{
    ImageValidMarker m = toSonar(ImageValidMarker {});
    m.value = 0xA5A55A5A;
    send(encode(m));
    // The marker is recorded under the DeviceSetup type and brings no answer to wait for.
    ASSERT_TRUE(sim.waitForMessage(ofType(type::DeviceSetup), kEventDeadline));
    send(encode(toSonar(FlashInfoRequest { {}, 3 })));
    std::optional<FlashBlock> f;
    ASSERT_NO_FATAL_FAILURE(receiveDecoded(host, type::FlashBlock, decodeFlashBlock, f));
    // For an info block this word holds the block's number, where a flash read puts the address.
    EXPECT_EQ(f->word8, 3u);
    EXPECT_EQ(getU32(f->data.data(), f->data.size(), 0), 0xA5A55A5Au);
    EXPECT_EQ(sim.imageValidMarker(kSonarId), 0xA5A55A5Au);
}

TEST_F(SonarsimAnswers, InfoBlocksComeFromTheSimulatorsStore)
{
    sim.setFlashInfoBlock(kSonarId, 1, Bytes { 'S', 'N', '4', '2' });
    send(encode(toSonar(FlashInfoRequest { {}, 1 })));
    std::optional<FlashBlock> f;
    ASSERT_NO_FATAL_FAILURE(receiveDecoded(host, type::FlashBlock, decodeFlashBlock, f));
    EXPECT_EQ(f->word8, 1u);
    EXPECT_EQ(std::string(f->data.begin(), f->data.begin() + 4), "SN42");
    // The rest of a short info block is filled with zeros, unlike flash, which reads 0xFF.
    EXPECT_EQ(f->data[4], 0);
}

TEST_F(SonarsimAnswers, RebootRestartsTheUptimeButInhibitDoesNot)
{
    // 7200000000 microseconds are two hours, far more than the test can take, so a smaller uptime
    // can only come from a restart.
    sim.setUptime(kSonarId, 7200000000ULL);
    send(encode(toSonar(RebootCommand::inhibit())));
    // Neither reboot command is answered, so without the fence the count could be read before the
    // inhibit was handled and would be zero in any case.
    ASSERT_NO_FATAL_FAILURE(sendFenceAndWait());
    EXPECT_EQ(sim.rebootCount(kSonarId), 0u);
    EXPECT_GE(sim.statusOf(kSonarId).uptimeMicroseconds, 7200000000ULL);

    send(encode(toSonar(RebootCommand::restart(false))));
    // The restart is counted right after the command is recorded.
    ASSERT_TRUE(testsupport::eventually([&] { return sim.rebootCount(kSonarId) != 0; }, kEventDeadline));
    EXPECT_EQ(sim.rebootCount(kSonarId), 1u);
    EXPECT_LT(sim.statusOf(kSonarId).uptimeMicroseconds, 7200000000ULL);
}

TEST_F(SonarsimAnswers, CommandsForOtherIdsAreRecordedButNotAnswered)
{
    FlashRead r { {}, 0 };
    r.header.deviceId = 0x3333;
    send(encode(r));
    // Being recorded shows that the datagram arrived, so the silence is due to the foreign id and
    // not to a lost command.
    ASSERT_TRUE(sim.waitForMessage(ofTypeAndId(type::ReadFromFlash, 0x3333), kEventDeadline));
    expectNothingElseForTheHost();
}

TEST_F(SonarsimAnswers, AnswersCanBeSwitchedOff)
{
    sim.setAnswerCommands(false);
    send(encode(toSonar(FlashRead { {}, 0 })));
    ASSERT_NO_FATAL_FAILURE(sendFenceAndWait());
    // The read was handled while answers were off; the probe needs them on.
    sim.setAnswerCommands(true);
    expectNothingElseForTheHost();
}

TEST_F(SonarsimAnswers, CommandHandlerReplacesTheAnswer)
{
    // A read-back with one byte changed, as a faulty flash would give.
    sim.setCommandHandler([this](const ReceivedMessage& m, std::vector<Bytes>& replies) {
        // Returning false leaves the command to the built-in answer; returning true sends
        // `replies` in its place.
        const auto w = decodeFlashWrite(m.bytes);
        if (!w)
            return false;
        Ack ack;
        ack.header.deviceId = w->header.deviceId;
        ack.echo = w->address;
        FlashBlock back;
        back.header.deviceId = w->header.deviceId;
        back.data = w->data;
        // The byte sent is 5 + 10 * 13 = 135, or 0x87, and it comes back as 0x78. Its neighbour,
        // checked below, stays the same.
        back.data[10] ^= 0xFF;
        replies = { encode(ack), encode(back) };
        EXPECT_EQ(sim.rebootCount(kSonarId), 0u);   // the handler may use the simulator
        return true;
    });
    FlashWrite w = toSonar(FlashWrite {});
    w.flags = 1;
    w.data = pattern(5);
    send(encode(w));
    ASSERT_TRUE(host.receiveType(type::Ack, kEventDeadline));
    std::optional<FlashBlock> f;
    ASSERT_NO_FATAL_FAILURE(receiveDecoded(host, type::FlashBlock, decodeFlashBlock, f));
    EXPECT_NE(f->data[10], w.data[10]);
    EXPECT_EQ(f->data[11], w.data[11]);
    EXPECT_EQ(sim.readFlash(kSonarId, 0, 1)[0], 0xFF);   // the built-in answer did not run

    send(encode(toSonar(FlashRead { {}, 0 })));   // not taken by the handler
    EXPECT_TRUE(host.receiveType(type::FlashBlock, kEventDeadline));
}

TEST_F(SonarsimAnswers, CommandsWithoutAnswerStaySilent)
{
    send(encode(toSonar(NetworkConfig {})));
    send(encode(toSonar(StayAlive {})));
    send(encode(toSonar(MdioMessage { {}, { mdio::SwitchToVdsl } })));
    // The predicate accepts every message, so this waits until all three commands are recorded,
    // whatever their types.
    ASSERT_TRUE(sim.waitForCount([](const ReceivedMessage&) { return true; }, 3, kEventDeadline));
    expectNothingElseForTheHost();
}

TEST_F(SonarsimAnswers, HubAcknowledgesSerialCommandsOnItsPort)
{
    HubSerialCommand c;
    c.header.deviceId = kHubId;
    c.port = 4;
    c.sequence = 77;
    c.data = { 'P', '\r', '\n' };
    // The hub has the same address as the sonar; the command port decides which of them is meant.
    sender.sendTo(kSonarAddress, kHubCommandPort, encode(c));
    const auto d = hubHost.receiveType(type::HubSerialAck, kEventDeadline);
    ASSERT_TRUE(d);
    const auto ack = decodeHubSerialAck(d->bytes);
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->header.deviceId, kHubId);
    EXPECT_EQ(ack->port, 4);
    EXPECT_EQ(ack->sequence, 77);
    expectNothingElseForTheHost();   // nothing on the sonar port
}

TEST_F(SonarsimAnswers, HubFlashReadIsAnsweredOnTheHubPort)
{
    // The flash store is reached by device id, for hubs as well as sonars.
    sim.writeFlash(kHubId, 0x800000, Bytes { 0x12, 0x34 });
    FlashRead r { {}, 0x800000 };
    r.header.deviceId = kHubId;
    sender.sendTo(kSonarAddress, kHubCommandPort, encode(r));
    std::optional<FlashBlock> f;
    ASSERT_NO_FATAL_FAILURE(receiveDecoded(hubHost, type::FlashBlock, decodeFlashBlock, f));
    EXPECT_EQ(f->header.deviceId, kHubId);
    EXPECT_EQ(f->data[0], 0x12);
    EXPECT_EQ(f->data[1], 0x34);
}
