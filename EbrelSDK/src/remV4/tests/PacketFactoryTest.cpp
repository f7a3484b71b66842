// Cutting messages into packets: which messages go out, in how many writes.

#include "CodecHarness.h"

#include "comm/PacketFactory.h"
#include "packet_codec/RemV4Header.h"

#include <gtest/gtest.h>

namespace {

using namespace RuzI4Viz;
using namespace remv4test;

// Takes the place of the transport under the factory: each sendRaw call becomes one entry in
// writes, and the other methods do nothing.
class WireRecorder : public IComm {
public:
    uint32_t open(const std::string&, uint32_t) override { return 0; }
    void close() override {}
    bool send(const QMessageParam&) override { return false; }
    void onPacket(uint32_t, uint32_t, const uint8_t*, uint32_t) override {}
    bool sendRaw(uint32_t, const uint8_t* data, uint32_t length, uint32_t) override
    {
        writes.emplace_back(data, data + length);
        // The packet is stored before the result is decided, so a failed write is counted too.
        // With failAfter at 1, the second call returns false and writes holds two entries.
        return writes.size() <= failAfter;
    }
    void onReceive(uint32_t, const uint8_t*, uint32_t) override {}
    void onStatus(uint32_t) override {}
    bool setHardwareLines(uint32_t, uint8_t) override { return false; }
    bool setup(uint32_t) override { return false; }

    std::vector<Bytes> writes;
    size_t failAfter = SIZE_MAX;
};

TEST(PacketFactory, MessagesAreCutWithinTheHeadersPacketLimit)
{
    struct Case {
        const char* name;
        CodecKind codec;
        uint32_t kind;
        uint32_t length;
        bool sent;
        std::vector<size_t> payloads;   // payload bytes of each write
    };
    // Cuts fall at 1400 bytes, or at 4096 for the serial codec, with the rest in the last write:
    // 10000 = 4096 + 4096 + 1808. An empty message counts as sent without a write, and a refused
    // one must leave no write behind.
    const Case cases[] = {
        {"raw 2000 in two writes", CodecKind::None, 0, 2000, true, {1400, 600}},
        {"raw 2800 refused", CodecKind::None, 0, 2800, false, {}},
        {"empty message", CodecKind::RemV4, 28, 0, true, {}},
        {"plain 1400 in one packet", CodecKind::RemV4, 28, 1400, true, {1400}},
        {"plain 1401 refused: it would reach the peer as two messages", CodecKind::RemV4, 28, 1401, false, {}},
        {"image 1400 in one packet", CodecKind::RemV4, 32, 1400, true, {1400}},
        {"image 3000 in three", CodecKind::RemV4, 32, 3000, true, {1400, 1400, 200}},
        {"data kind passed raw", CodecKind::RemV4, 9, 2000, true, {1400, 600}},
        {"serial plain 4096", CodecKind::Serial, 28, 4096, true, {4096}},
        {"serial plain 4097 refused", CodecKind::Serial, 28, 4097, false, {}},
        {"serial image 10000", CodecKind::Serial, 32, 10000, true, {4096, 4096, 1808}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WireRecorder wire;
        PacketFactory factory(&wire, c.codec);
        const Bytes payload = pattern(c.length);
        const QMessageParam m = message(c.kind, payload);
        EXPECT_EQ(factory.sendMessage(m), c.sent);
        // This has to stop the test on a mismatch, because the loop below indexes writes by the
        // expected count.
        ASSERT_EQ(wire.writes.size(), c.payloads.size());
        Bytes joined;
        for (size_t i = 0; i < c.payloads.size(); ++i) {
            const size_t overhead = factory.codec().overhead(m);
            ASSERT_EQ(wire.writes[i].size(), c.payloads[i] + overhead);
            // Overhead covers the bytes on both sides of the payload, so the leading part is
            // worked out separately. A plain serial packet has 8 + 12 bytes in front and 5 behind,
            // 25 in all. Raw packets have neither, so the header size must not be added for them.
            const size_t header = overhead == 0 ? 0 : (c.codec == CodecKind::Serial ? 8 : 0) +
                                                          RemV4Header::forMessage(m).size();
            joined.insert(joined.end(), wire.writes[i].begin() + header,
                          wire.writes[i].begin() + header + c.payloads[i]);
        }
        if (c.sent) {
            EXPECT_EQ(joined, payload);
        }
    }
}

// 3000 bytes need three packets. The second is refused, and the third must not be tried.
TEST(PacketFactory, FailedPacketEndsTheMessage)
{
    WireRecorder wire;
    wire.failAfter = 1;
    PacketFactory factory(&wire, CodecKind::RemV4);
    const Bytes payload = pattern(3000);
    EXPECT_FALSE(factory.sendMessage(message(32, payload)));
    EXPECT_EQ(wire.writes.size(), 2u);
}

TEST(PacketFactory, MessageWithoutDataIsRefused)
{
    WireRecorder wire;
    PacketFactory factory(&wire, CodecKind::RemV4);
    QMessageParam m;
    // A length is claimed while the data member is left as constructed; the factory must refuse
    // before it writes.
    m.length = 10;
    EXPECT_FALSE(factory.sendMessage(m));
    EXPECT_TRUE(wire.writes.empty());
}

} // namespace
