// A host's callback may call the exports on its own thread, and so start a
// delivery inside a delivery. The bytes the outer call was given stay valid
// and unchanged until it returns: each case hands in something from the
// callback that makes the library deliver the same kind again, then reads
// its own bytes. Under AddressSanitizer a freed buffer ends the test; in
// any build a reused one shows as changed bytes.
#include "HostExports.h"
#include "NavRawHubSim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace nested_delivery {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t KindFix = 0, KindAttitude = 1, KindDiagnostics = 3, KindPacket = 5;

navhost::HostExports g_api;
navrawsim::NavRawHubSim* g_sim = nullptr;

// What the callback does on the first delivery of `kind` that `wanted` accepts.
struct Nesting {
    int32_t kind = -1;
    std::function<bool(const uint8_t*, int32_t)> wanted;
    std::function<void()> nest;
    bool done = false;
    Bytes before, after;
    int nestedDeliveries = 0;
    int depth = 0;
};
Nesting g_nesting;
std::vector<Bytes> g_packets;

void onDelivery(const uint8_t* data, int32_t length, int32_t kind)
{
    Nesting& n = g_nesting;
    if (kind == KindPacket && n.depth == 0)
        g_packets.emplace_back(data, data + length);
    if (kind != n.kind)
        return;
    if (n.depth > 0) {
        ++n.nestedDeliveries;
        return;
    }
    if (n.done || !n.wanted(data, length))
        return;
    n.done = true;
    n.before.assign(data, data + length);
    ++n.depth;
    n.nest();
    --n.depth;
    n.after.assign(data, data + length);
}

// A packet from the library to the hub with `size` data bytes.
Bytes hubBound(std::size_t size)
{
    const std::size_t length = 8 + size;
    Bytes p = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), 255, 90,
               static_cast<uint8_t>(length - 5 <= 253 ? length - 5 : 0), 23, 0x80, 90};
    p.resize(length, 0x5A);
    return p;
}

int32_t send(const Bytes& bytes, int32_t kind)
{
    return g_api.SendMessageToNode(bytes.data(), static_cast<int32_t>(bytes.size()), kind);
}

class NestedDelivery : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(g_api.load(ZEPHALNAV_LIBRARY_PATH), ""); }

    void SetUp() override
    {
        g_nesting = Nesting{};
        g_packets.clear();
        ASSERT_EQ(g_api.SetCallback(&onDelivery), 1);
    }

    void TearDown() override { g_sim = nullptr; }

    // Relays the simulated hub's traffic, one alive period at a time, until
    // the nesting has happened (bounded).
    void relayUntilNested(navrawsim::NavRawHubSim& sim)
    {
        ASSERT_EQ(g_api.SetUSBLMode(1), 1);
        ASSERT_EQ(g_api.SetDatumType(1), 1);
        ASSERT_EQ(g_api.SetRangeM(0, 100, 100), 1);
        ASSERT_EQ(g_api.SetVOS(1475), 1);
        ASSERT_EQ(g_api.SetUnitID(1), 1);
        ASSERT_EQ(g_api.SetSendDiagnosticData(1), 1);
        ASSERT_EQ(g_api.SetPingRate(0.5f), 1);
        g_sim = &sim;
        for (int period = 0; period < 60 && !g_nesting.done; ++period) {
            sim.tick();
            for (int round = 0; round < 200 && !g_nesting.done; ++round) {
                Bytes packet;
                bool moved = false;
                while (!g_nesting.done && sim.takePacket(packet)) {
                    send(packet, 0);
                    moved = true;
                }
                std::vector<Bytes> out;
                out.swap(g_packets);
                for (const Bytes& p : out) {
                    sim.receive(p.data(), p.size());
                    moved = true;
                }
                if (!moved)
                    break;
            }
        }
    }

    static void expectUnchanged()
    {
        ASSERT_TRUE(g_nesting.done);
        EXPECT_GE(g_nesting.nestedDeliveries, 1);
        EXPECT_EQ(g_nesting.after, g_nesting.before);
    }
};

TEST_F(NestedDelivery, APacketForTheHubStaysWhileTheCallbackHandsInALongerOne)
{
    g_nesting.kind = KindPacket;
    g_nesting.wanted = [](const uint8_t*, int32_t) { return true; };
    g_nesting.nest = [] { EXPECT_EQ(send(hubBound(600), 0), 1); };
    ASSERT_EQ(send(hubBound(3), 0), 1);
    expectUnchanged();
    ASSERT_FALSE(g_nesting.after.empty());
    EXPECT_EQ(g_nesting.after[0], '@');
}

TEST_F(NestedDelivery, AnAttitudeStaysWhileTheCallbackHandsInAnother)
{
    ASSERT_EQ(g_api.SetUseExternalAttitude(1, 0), 1);
    g_nesting.kind = KindAttitude;
    g_nesting.wanted = [](const uint8_t*, int32_t length) { return length == 24; };
    g_nesting.nest = [] { EXPECT_EQ(g_api.InputExternalAttitude(200.0, -3.0, 4.0), 1); };
    ASSERT_EQ(g_api.InputExternalAttitude(10.0, 1.0, 2.0), 1);
    expectUnchanged();
}

TEST_F(NestedDelivery, AFixStaysWhileTheCallbackHandsInARecordingOfAnotherUnit)
{
    navrawsim::NavRawHubSim sim;
    g_nesting.kind = KindFix;
    // A real fix (status 4: reply code 0x80); the nested one is a lost ping.
    g_nesting.wanted = [](const uint8_t* data, int32_t length) { return length == 58 && data[53] == 4; };
    g_nesting.nest = [] { EXPECT_EQ(send(g_sim->recording(4), 1), 1); };
    relayUntilNested(sim);
    expectUnchanged();
}

TEST_F(NestedDelivery, DiagnosticsStayWhileTheCallbackHandsInARecordingOfAnotherUnit)
{
    navrawsim::NavRawHubSim sim;
    g_nesting.kind = KindDiagnostics;
    // The diagnostics of a full solution (four channels); the nested ones
    // are a lost ping's thirteen zero bytes.
    g_nesting.wanted = [](const uint8_t* data, int32_t length) { return length == 13 && data[1] == 4; };
    g_nesting.nest = [] { EXPECT_EQ(send(g_sim->recording(4), 1), 1); };
    relayUntilNested(sim);
    expectUnchanged();
}

} // namespace
} // namespace nested_delivery
