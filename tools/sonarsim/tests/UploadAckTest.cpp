/*
 * Runs a SonarSimulator, sends it upload blocks over UDP and checks which nodes acknowledge them,
 * with which block field, and how this moves the load toggles. A test calls startWithModel first,
 * then exchange for each block, which returns only after the simulator has handled the block and
 * its answers have been collected. Commands leave through one peer and answers arrive at another,
 * bound to the data port. Faults set on the simulator silence or alter acknowledgements, and a
 * block acknowledged that way does not count towards a load toggle. Blocks are captured whether or
 * not they are answered.
 */
#include "LoopbackPeer.h"

#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

using namespace sonarsim;
using namespace std::chrono_literals;
using sonarsim::testing::kEventDeadline;
using sonarsim::testing::LoopbackPeer;

namespace {

constexpr uint16_t kSonarId = 0x2002;
constexpr uint32_t kSonarAddress = 0x7F000001;
// The model decides what a message type means: 0xC0 carries range table A for this model but
// time-varied gain for the current one, and the acknowledgement letters change with it.
constexpr uint8_t kEarlyModel = 5;     // takes range tables and modifiers
constexpr uint8_t kCurrentModel = 29;  // takes gain tables

// A block of an upload as the host sends it: header, block field, data.
Bytes uploadBlock(uint8_t messageType, uint8_t destination, uint16_t blockField, std::size_t length, uint8_t fill = 0x5A)
{
    // The fill goes in first and header and block field then overwrite the front, so length must
    // cover at least the header and the field.
    Bytes b(length, fill);
    writeHeader(b, CommonHeader { messageType, 2, kSonarId, 0, destination, node::Host });
    // Modifier blocks carry a 16-bit number at byte 8, the other kinds a single byte there. The
    // cast drops the high byte of blockField for those.
    if (messageType == type::ModifierBlock)
        putU16(b, 8, blockField);
    else
        putU8(b, 8, static_cast<uint8_t>(blockField));
    return b;
}

// The parts of an acknowledgement that differ between cases. Size, sonar id and destination are
// the same for all and are checked in exchange.
struct Ack {
    uint8_t type = 0;
    uint8_t source = 0;
    uint16_t field = 0;
    bool operator==(const Ack& o) const { return type == o.type && source == o.source && field == o.field; }
};

// Lets GoogleTest print a readable mismatch. The casts to int matter, since a uint8_t would be
// streamed as a character.
std::ostream& operator<<(std::ostream& os, const Ack& a)
{
    return os << "{type 0x" << std::hex << int(a.type) << " node " << std::dec << int(a.source) << " field 0x"
              << std::hex << a.field << std::dec << "}";
}

class SonarsimUploads : public ::testing::Test {
protected:
    SonarsimUploads() : host(kSonarDataPort) {}

    void startWithModel(uint8_t modelCode)
    {
        SimulatorConfig c;
        SimulatedSonar s;
        s.id = kSonarId;
        s.modelCode = modelCode;
        c.sonars.push_back(s);
        c.statusInterval = 0ms;
        sim = std::make_unique<SonarSimulator>(c);
        sim->start();
        // The count of recorded fences belongs to one simulator, so a new one starts from zero. A
        // stale count would make exchange wait for fences that were never sent.
        m_fences = 0;
    }

    // Sends the block and returns every acknowledgement it brought. A stay-
    // alive fence sent after it is recorded once the block has been
    // handled, so its answers are on their way to the host by then; they
    // are read up to a probe datagram sent to the host's port after that.
    std::vector<Ack> exchange(const Bytes& block)
    {
        sender.sendTo(kSonarAddress, kSonarCommandPort, block);
        Bytes fence(8, 0);
        writeHeader(fence, CommonHeader { type::StayAlive, 2, kSonarId, 0, node::Node2, node::Host });
        sender.sendTo(kSonarAddress, kSonarCommandPort, fence);
        // waitForCount looks at the total so far, so the number must grow with each exchange.
        // Waiting for 1 again on the second block would succeed at once, before that block was
        // handled.
        const auto fences = static_cast<std::size_t>(++m_fences);
        EXPECT_TRUE(sim->waitForCount(ofType(type::StayAlive), fences, kEventDeadline));
        const Bytes probe { 0xEE, 0, 0, 0, 0, 0, 0, 0 };
        sender.sendTo(kSonarAddress, kSonarDataPort, probe);
        std::vector<Ack> acks;
        // Reads until the probe, so an empty result means that no answer came, without having to
        // sit out a timeout. Status messages are skipped; other datagrams count as
        // acknowledgements, so a test must not leave unread ping data behind.
        for (;;) {
            const auto d = host.receive(kEventDeadline);
            if (!d) {
                ADD_FAILURE() << "the probe did not arrive";
                break;
            }
            if (d->bytes == probe)
                break;
            if (d->bytes.empty() || d->bytes[0] == type::SonarStatus)
                continue;
            // EXPECT and not ASSERT, because ASSERT needs a function returning void.
            EXPECT_EQ(d->bytes.size(), kUploadAckLength);
            EXPECT_EQ(getU16(d->bytes.data(), d->bytes.size(), 2), kSonarId);
            EXPECT_EQ(getU8(d->bytes.data(), d->bytes.size(), 6), node::Host);
            const uint8_t t = d->bytes[0];
            // Mirrors uploadBlock: a modifier acknowledgement echoes 16 bits, the others one byte.
            const uint16_t field = t == type::ModifierAck ? getU16(d->bytes.data(), d->bytes.size(), 8)
                                                          : getU8(d->bytes.data(), d->bytes.size(), 8);
            acks.push_back({ t, d->bytes[7], field });
        }
        return acks;
    }

    LoopbackPeer host;
    // Sends from a port of its own. Acknowledgements are still expected at host, so they go to the
    // data port and not back to the sender of the block.
    LoopbackPeer sender;
    // Declared after the peers and therefore destroyed before them, so the simulator ends while
    // their sockets still exist.
    std::unique_ptr<SonarSimulator> sim;

private:
    int m_fences = 0;
};

TEST_F(SonarsimUploads, EveryAddressedNodeAnswersEachKindOfBlock)
{
    struct Case {
        const char* what;
        uint8_t model;
        uint8_t messageType;
        uint8_t destination;
        uint16_t field;
        std::size_t length;
        std::vector<Ack> acks;
    };
    // Node numbers are single bits, so one destination can address several nodes, and each answers
    // for itself in ascending order: Node2 | Node4 gives two acknowledgements, from 2 and then 4.
    // Compare the first two rows with the gain rows: the early model answers 0xC0 with 'W' and
    // 0xC1 with 'X', the current model the other way round.
    const Case cases[] = {
        { "range table A", kEarlyModel, 0xC0, node::Node2, 2, 1033, { { 'W', 2, 2 } } },
        { "range table B", kEarlyModel, 0xC1, node::Node2, 3, 1033, { { 'X', 2, 3 } } },
        { "modifier block word", kEarlyModel, '<', node::Node2, 0x8123, 1034, { { 'T', 2, 0x8123 } } },
        { "block without destination goes to node 2", kEarlyModel, 0xC0, 0, 1, 1033, { { 'W', 2, 1 } } },
        { "digital gain to two nodes", kCurrentModel, 0xC1, node::Node2 | node::Node4, 0x81, 1033,
          { { 'W', 2, 0x81 }, { 'W', 4, 0x81 } } },
        { "time-varied gain", kCurrentModel, 0xC0, node::Node4, 0x02, 1033, { { 'X', 4, 0x02 } } },
        { "amplifier gain to all nodes", kCurrentModel, 0xC4, node::AllNodes, 0x03, 1033,
          { { '[', 2, 3 }, { '[', 4, 3 }, { '[', 8, 3 }, { '[', 16, 3 } } },
        { "gain rescale echoes byte 8", kCurrentModel, 0xCB, node::Node2, 70, 521, { { 0xD9, 2, 70 } } },
        { "beam table echoes its block byte", kCurrentModel, 0xCC, node::Node2, 0x81, 1035, { { 0xDA, 2, 0x81 } } },
        { "a short block is not answered", kCurrentModel, 0xCC, node::Node2, 0x00, 600, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startWithModel(c.model);
        const Bytes block = uploadBlock(c.messageType, c.destination, c.field, c.length);
        EXPECT_EQ(exchange(block), c.acks);
        const auto kind = uploadKindOf(c.messageType, c.model);
        ASSERT_TRUE(kind);
        const auto captured = sim->uploadBlocks(kSonarId, *kind);
        // Holds for the short block too: 600 bytes where 1035 are needed brings no answer, yet the
        // block is captured unchanged.
        ASSERT_EQ(captured.size(), 1u);
        EXPECT_EQ(captured[0], block);
        // Ends this simulator before the next case. Otherwise startWithModel would construct the
        // new one while the old one was still alive.
        sim.reset();
    }
}

TEST_F(SonarsimUploads, FaultsApplyPerKindAndNode)
{
    struct Exchange {
        uint16_t field;
        std::vector<Ack> acks;
    };
    struct Case {
        const char* what;
        uint8_t model;
        UploadKind faultKind;
        uint8_t faultNode;
        UploadFault fault;
        uint8_t messageType;
        uint8_t destination;
        std::vector<Exchange> exchanges;
    };
    // The second value limits how many blocks the fault affects. 0 sets no limit, as the first row
    // shows with two blocks that both stay unanswered by node 4.
    const UploadFault silent { AckFault::Silent, 0 };
    const UploadFault wrong { AckFault::WrongBlock, 0 };
    // A wrong answer is the sent number plus one, with the marker bit left alone: 0x83 becomes
    // 0x84, and 0x7F wraps to 0x00 instead of running into bit 7. For modifiers the kept bit is
    // bit 15, so 0x8005 becomes 0x8006.
    const Case cases[] = {
        { "a silent node among two", kCurrentModel, UploadKind::DigitalGain, node::Node4, silent, 0xC1,
          node::Node2 | node::Node4, { { 0x80, { { 'W', 2, 0x80 } } }, { 0x80, { { 'W', 2, 0x80 } } } } },
        { "wrong gain block keeps the frequency mark", kCurrentModel, UploadKind::DigitalGain, node::Node2, wrong,
          0xC1, node::Node2, { { 0x83, { { 'W', 2, 0x84 } } }, { 0x7F, { { 'W', 2, 0x00 } } } } },
        { "silent for the first two blocks only", kCurrentModel, UploadKind::BeamTable, node::Node2,
          { AckFault::Silent, 2 }, 0xCC, node::Node2,
          { { 0x00, {} }, { 0x00, {} }, { 0x00, { { 0xDA, 2, 0x00 } } }, { 0x81, { { 0xDA, 2, 0x81 } } } } },
        { "wrong for the first block only", kCurrentModel, UploadKind::GainRescale, node::Node2,
          { AckFault::WrongBlock, 1 }, 0xCB, node::Node2, { { 70, { { 0xD9, 2, 71 } } }, { 70, { { 0xD9, 2, 70 } } } } },
        { "wrong modifier number keeps the last-block bit", kEarlyModel, UploadKind::Modifier, node::Node2, wrong,
          '<', node::Node2, { { 0x8005, { { 'T', 2, 0x8006 } } } } },
        { "wrong range-table index", kEarlyModel, UploadKind::RangeTableA, node::Node2, wrong, 0xC0, node::Node2,
          { { 3, { { 'W', 2, 4 } } } } },
        { "a fault of one kind leaves the others", kCurrentModel, UploadKind::DigitalGain, node::Node4, silent,
          0xC0, node::Node4, { { 1, { { 'X', 4, 1 } } } } },
        { "a fault of one node leaves the others", kCurrentModel, UploadKind::AmplifierGain, node::Node8, wrong,
          0xC4, node::Node4 | node::Node8, { { 2, { { '[', 4, 2 }, { '[', 8, 3 } } } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startWithModel(c.model);
        sim->setUploadFault(kSonarId, c.faultKind, c.faultNode, c.fault);
        for (std::size_t i = 0; i < c.exchanges.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "block " << i);
            const auto& e = c.exchanges[i];
            // Uses the full length for the kind, because a short block also goes unanswered and
            // would look like a silent fault.
            const std::size_t length = uploadBlockLength(*uploadKindOf(c.messageType, c.model));
            EXPECT_EQ(exchange(uploadBlock(c.messageType, c.destination, e.field, length)), e.acks);
        }
        sim.reset();
    }
}

TEST_F(SonarsimUploads, UnknownNodeIsRefused)
{
    startWithModel(kCurrentModel);
    // 3 is not one of the node bits 2, 4, 8 and 16. An unknown sonar id raises a different
    // exception, out_of_range.
    EXPECT_THROW(sim->setUploadFault(kSonarId, UploadKind::BeamTable, 3, {}), std::invalid_argument);
    EXPECT_THROW(sim->setUploadFault(0x7777, UploadKind::BeamTable, node::Node2, {}), std::out_of_range);
}

TEST_F(SonarsimUploads, EarlyModelFlipsLoadTogglesOfLaterPingHeads)
{
    startWithModel(kEarlyModel);
    PingScript script;
    script.beamCount = 8;
    script.endLine = 4;
    // Sends one ping and returns the word at byte 8 of its head, where the toggles travel. A
    // missing head fails the test and yields 0, since the lambda has to return a value.
    auto headWord = [&] {
        sim->sendPing(kSonarId, script);
        const auto head = host.receiveType(type::PingHead, kEventDeadline);
        EXPECT_TRUE(head);
        // Reading through to the tail also keeps the next exchange correct, which would otherwise
        // take leftover ping datagrams for acknowledgements.
        EXPECT_TRUE(host.receiveType(type::PingTail, kEventDeadline));   // the rest of the ping
        return head ? getU16(head->bytes.data(), head->bytes.size(), 8) : uint16_t(0);
    };
    auto sendTable = [&](uint8_t messageType, uint16_t lastIndex) {
        for (uint16_t k = 0; k <= lastIndex; ++k)
            exchange(uploadBlock(messageType, node::Node2, k, 1033));
    };
    constexpr uint16_t toggles = pingword::TableLoadToggle | pingword::ModifierLoadToggle;

    EXPECT_EQ(headWord() & toggles, 0);
    sendTable(0xC0, 3);
    // Stops at block 2. Block 3 is the last of a table, so table B is still incomplete while table
    // A is done.
    sendTable(0xC1, 2);
    EXPECT_EQ(sim->loadToggles(kSonarId), 0) << "the pair is not complete";

    // Block 3 of table B unanswered: not loaded; answered on its resend: loaded.
    sim->setUploadFault(kSonarId, UploadKind::RangeTableB, node::Node2, { AckFault::Silent, 1 });
    EXPECT_TRUE(exchange(uploadBlock(0xC1, node::Node2, 3, 1033)).empty());
    EXPECT_EQ(sim->loadToggles(kSonarId), 0);
    EXPECT_EQ(exchange(uploadBlock(0xC1, node::Node2, 3, 1033)), (std::vector<Ack> { { 'X', 2, 3 } }));
    EXPECT_EQ(sim->loadToggles(kSonarId), pingword::TableLoadToggle);
    EXPECT_EQ(headWord() & toggles, pingword::TableLoadToggle);

    // Bit 15 marks the last modifier block. 0x0000 lacks it and changes nothing; 0x8001 has it and
    // flips the modifier toggle.
    exchange(uploadBlock('<', node::Node2, 0x0000, 1034));
    EXPECT_EQ(sim->loadToggles(kSonarId), pingword::TableLoadToggle);
    exchange(uploadBlock('<', node::Node2, 0x8001, 1034));
    EXPECT_EQ(headWord() & toggles, toggles);

    // The next pair flips the table bit back.
    sendTable(0xC1, 3);
    // The tables come in the opposite order this time, B before A, and the pair still counts. The
    // modifier bit keeps its value.
    sendTable(0xC0, 3);
    EXPECT_EQ(headWord() & toggles, pingword::ModifierLoadToggle);
}

TEST_F(SonarsimUploads, CurrentModelFlipsTheTableToggleOnceAllThreeGainTablesAreLoaded)
{
    startWithModel(kCurrentModel);
    // Block bytes with the frequency mark (bit 7) count as well.
    for (uint8_t t : { uint8_t(0xC0), uint8_t(0xC1) })
        for (uint16_t k = 0; k <= 3; ++k)
            exchange(uploadBlock(t, node::Node2, static_cast<uint16_t>(0x80 | k), 1033));
    EXPECT_EQ(sim->loadToggles(kSonarId), 0) << "the amplifier table is still missing";
    // This table goes to node 4 and the other two went to node 2, yet together they complete the
    // set, so loading is tracked for the sonar and not per node.
    for (uint16_t k = 0; k <= 2; ++k)
        exchange(uploadBlock(0xC4, node::Node4, k, 1033));
    EXPECT_EQ(sim->loadToggles(kSonarId), 0);
    exchange(uploadBlock(0xC4, node::Node4, 3, 1033));
    EXPECT_EQ(sim->loadToggles(kSonarId), pingword::TableLoadToggle);
    // The next three flip it back.
    for (uint8_t t : { uint8_t(0xC0), uint8_t(0xC1), uint8_t(0xC4) })
        exchange(uploadBlock(t, node::Node2, 3, 1033));
    // Block 3 alone was sent for each table in this round, so the last block is enough to count a
    // table as loaded.
    EXPECT_EQ(sim->loadToggles(kSonarId), 0);
}

TEST_F(SonarsimUploads, WrongAnswersLeaveTheTogglesAlone)
{

    startWithModel(kEarlyModel);
    sim->setUploadFault(kSonarId, UploadKind::Modifier, node::Node2, { AckFault::WrongBlock, 0 });
    // 0x8000 has the last-block bit and would flip the modifier toggle if it were acknowledged
    // correctly.
    exchange(uploadBlock('<', node::Node2, 0x8000, 1034));
    EXPECT_EQ(sim->loadToggles(kSonarId), 0);
}

TEST_F(SonarsimUploads, BlocksAreCapturedInOrderEvenWithoutAnswers)
{
    startWithModel(kCurrentModel);
    sim->setAnswerCommands(false);
    // Different fill bytes make the two blocks distinguishable in their data as well as in the
    // block byte.
    const Bytes first = uploadBlock(0xCC, node::Node2, 0x00, 1035, 0x11);
    const Bytes last = uploadBlock(0xCC, node::Node2, 0x81, 1035, 0x22);
    // The fence is still recorded with answers switched off, so exchange works as usual and
    // returns an empty list.
    EXPECT_TRUE(exchange(first).empty());
    EXPECT_TRUE(exchange(last).empty());
    ASSERT_TRUE(sim->waitForUploadBlocks(kSonarId, UploadKind::BeamTable, 2, kEventDeadline));
    EXPECT_EQ(sim->uploadBlocks(kSonarId, UploadKind::BeamTable), (std::vector<Bytes> { first, last }));
    EXPECT_TRUE(sim->uploadBlocks(kSonarId, UploadKind::DigitalGain).empty());
    sim->clearUploadBlocks(kSonarId);
    EXPECT_TRUE(sim->uploadBlocks(kSonarId, UploadKind::BeamTable).empty());
}

} // namespace
