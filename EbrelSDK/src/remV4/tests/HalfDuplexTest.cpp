// Two half-duplex ends on one link, driven step by step on a manual clock:
// the channel classes, their packet factories, codecs and token protocol,
// with only the transport replaced by a queue that the test empties.

#include "ChannelHarness.h"
#include "CodecHarness.h"

#include "comm/NetworkComm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>

namespace {

using namespace RuzI4Viz;
using namespace remv4test;
using namespace std::chrono_literals;

// function() hands out a callable that holds a pointer to this object, so the clock must outlive
// whatever stores it. The tests declare the clock before the ends, which destroys it after them.
class ManualClock {
public:
    std::chrono::steady_clock::time_point now() const { return m_now; }
    void advance(std::chrono::milliseconds step) { m_now += step; }
    HalfDuplexProtocol::Clock function() { return [this] { return m_now; }; }

private:
    // The start is one hour past the epoch, so a default-constructed time point lies an hour back
    // instead of equalling now.
    std::chrono::steady_clock::time_point m_now{std::chrono::hours(1)};
};

class LinkedEnd : public HalfDuplexNetworkRemV4 {
public:
    LinkedEnd(Inbox& inbox, bool master, ManualClock& clock)
        : HalfDuplexNetworkRemV4(&inbox, 0, 0, 29, master, clock.function()) {}

    // Nothing is transmitted, and success is always reported. The packet and its kind are stored
    // side by side, but deliverTo empties only wire; sentKinds grows until a test clears it.
    bool sendRaw(uint32_t, const uint8_t* data, uint32_t length, uint32_t messageKind) override
    {
        wire.emplace_back(data, data + length);
        sentKinds.push_back(messageKind);
        return true;
    }
    // Hands everything sent so far to the peer, as the transport would.
    void deliverTo(LinkedEnd& peer)
    {
        while (!wire.empty()) {
            // The packet is copied because pop_front destroys the queued one before onReceive
            // reads the bytes. Replies made during onReceive land in the peer's own wire, so this
            // loop ends.
            const Bytes packet = wire.front();
            wire.pop_front();
            peer.onReceive(0, packet.data(), static_cast<uint32_t>(packet.size()));
        }
    }

    std::deque<Bytes> wire;
    std::vector<uint32_t> sentKinds;
};

std::vector<uint32_t> kinds(const std::vector<Received>& messages)
{
    std::vector<uint32_t> out;
    for (const auto& m : messages)
        out.push_back(m.kind);
    return out;
}

TEST(HalfDuplex, SurfaceSpeaksOnlyWithTheTokenAndGivesItBack)
{
    ManualClock clock;
    Inbox masterInbox, surfaceInbox;
    LinkedEnd master(masterInbox, true, clock), surface(surfaceInbox, false, clock);
    const Bytes a = pattern(8, 1), b = pattern(9, 2), c = pattern(3, 3);

    // Both replies are held back, because the surface starts without the token.
    surface.send(message(28, a));
    surface.send(message(28, b));
    EXPECT_TRUE(surface.sentKinds.empty());

    // Kind 0 leaves at once with the token (29) behind it, and from here the master counts as
    // waiting.
    master.send(message(0, c));
    EXPECT_EQ(master.sentKinds, (std::vector<uint32_t>{0, 29}));
    EXPECT_TRUE(master.protocol()->waitingForToken());
    master.deliverTo(surface);

    // The token is kept by the protocol; the message reaches the device.
    const auto atSurface = surfaceInbox.waitFor(1, 0ms);
    ASSERT_EQ(kinds(atSurface), (std::vector<uint32_t>{0}));
    EXPECT_EQ(atSurface[0].data, c);
    // Receiving the token released both held replies in order, and then the token went back.
    EXPECT_EQ(surface.sentKinds, (std::vector<uint32_t>{28, 28, 29}));

    surface.deliverTo(master);
    const auto atMaster = masterInbox.waitFor(2, 0ms);
    ASSERT_EQ(kinds(atMaster), (std::vector<uint32_t>{28, 28}));
    EXPECT_EQ(atMaster[0].data, a);
    EXPECT_EQ(atMaster[1].data, b);
    EXPECT_FALSE(master.protocol()->waitingForToken());
    EXPECT_TRUE(surface.protocol()->waitingForToken());
}

// What the master puts on the wire for each send, after the clock moved.
TEST(HalfDuplex, MasterTimeouts)
{
    struct Step {
        std::chrono::milliseconds advance;
        uint32_t kind;
        std::vector<uint32_t> wire;   // kinds sent by this step
    };
    struct Case {
        const char* name;
        bool tokenReturned;           // the surface answers every token at once
        std::vector<Step> steps;
    };
    // The limits differ at their edges. Silence of exactly 2000 ms drops a reply and 1999 ms does
    // not, while a wait of exactly 1000 ms still queues. In the fourth row the replies at 500 and
    // 1000 ms are held, and the one at 1001 ms releases all three, followed by one token.
    const Case cases[] = {
        {"answering peer: reply sent, then the token", true, {{0ms, 28, {28, 29}}, {100ms, 28, {28, 29}}}},
        {"silent 2 s from the start: reply dropped, token passed", false, {{2000ms, 28, {29}}}},
        {"just under 2 s: reply still sent", false, {{1999ms, 28, {28, 29}}}},
        {"waiting for the token: queued until 1 s passed", false,
         {{0ms, 0, {0, 29}}, {500ms, 28, {}}, {500ms, 28, {}}, {1ms, 28, {28, 28, 28, 29}}}},
        {"silent peer: queue dropped, generic sent directly", false,
         {{0ms, 0, {0, 29}}, {500ms, 28, {}}, {1600ms, 0, {0, 29}}}},
        {"image sent once, token kept", true, {{0ms, 32, {32}}, {0ms, 37, {37}}}},
        {"image to a silent peer sent once", false, {{2500ms, 32, {32}}}},
        {"other kinds only pass the token", true, {{0ms, 23, {29}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        Inbox masterInbox, surfaceInbox;
        LinkedEnd master(masterInbox, true, clock), surface(surfaceInbox, false, clock);
        const Bytes payload = pattern(4);
        for (const auto& step : c.steps) {
            clock.advance(step.advance);
            // Cleared before the send, so the comparison sees this step's packets alone.
            master.sentKinds.clear();
            master.send(message(step.kind, payload));
            EXPECT_EQ(master.sentKinds, step.wire) << "kind " << step.kind << " after " << step.advance.count();
            // Delivering both ways lets the surface return any token before the next step.
            // Otherwise the packets are discarded, and the master hears nothing for the rest of
            // the case.
            if (c.tokenReturned) {
                master.deliverTo(surface);
                surface.deliverTo(master);
            } else {
                master.wire.clear();
            }
        }
    }
}

} // namespace
