// SendMessageToNode's result for every shape of input a host may hand in,
// through the exports of the library loaded by path: only a packet for the
// library itself is refused (0) when its length word is wrong, and only an
// empty hand-over is refused outright; everything else is answered with 1.
#include "HostExports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <cstdint>
#include <vector>

namespace send_results {
namespace {

using Bytes = std::vector<uint8_t>;

int g_deliveries = 0;
std::vector<int32_t> g_kinds;

void onDelivery(const uint8_t*, int32_t, int32_t kind)
{
    ++g_deliveries;
    g_kinds.push_back(kind);
}

// A host packet as the host hands it in: length word, source, destination,
// byte count, type, sequence, node byte, data.
Bytes packet(uint8_t source, uint8_t destination, uint8_t type, Bytes data = {}, int lengthAdjust = 0)
{
    const std::size_t length = 8 + data.size();
    const auto word = static_cast<uint16_t>(length + lengthAdjust);
    Bytes p(length);
    const uint8_t head[] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), source, destination,
                            static_cast<uint8_t>(length - 5), type, 0x80, destination};
    std::copy(std::begin(head), std::end(head), p.begin());
    std::copy(data.begin(), data.end(), p.begin() + 8);
    return p;
}

// A raw data block: its signed 32-bit total length, then `size` - 4 bytes.
Bytes block(int32_t total, std::size_t size)
{
    Bytes b(size, 0);
    const auto t = static_cast<uint32_t>(total);
    for (std::size_t i = 0; i < 4 && i < size; ++i)
        b[i] = static_cast<uint8_t>(t >> (8 * i));
    return b;
}

constexpr uint8_t Host = 255, Hub = 90, Sensor = 75;
constexpr uint8_t LanStatus = 13, SendVersion = 23;

struct Case {
    const char* name;
    Bytes bytes;
    int32_t count;   // what the host says it hands in
    int32_t kind;
    int32_t result;
    int deliveries;  // kind 5 packets handed back
};

std::vector<Case> cases()
{
    const Bytes forLibrary = packet(Hub, Host, LanStatus);
    const Bytes forHub = packet(Host, Hub, SendVersion, {1, 2, 3});
    const Bytes wrongWordForLibrary = packet(Hub, Host, LanStatus, Bytes(12, 0), +1);
    const Bytes wrongWordForHub = packet(Host, Hub, SendVersion, {1, 2, 3}, +1);
    const Bytes elsewhere = packet(Hub, Sensor, SendVersion);
    // Length word, source, destination, count and type: no sequence or node byte.
    const Bytes noNodeByte = {7, 0, Host, Hub, 2, SendVersion, 0x80};
    return {
        {"nothing handed in", forLibrary, 0, 0, 0, 0},
        {"a negative count", forLibrary, -1, 0, 0, 0},
        {"a packet for the library", forLibrary, static_cast<int32_t>(forLibrary.size()), 0, 1, 0},
        {"a packet for the library whose length word is one more than its count", wrongWordForLibrary,
         static_cast<int32_t>(wrongWordForLibrary.size()), 0, 0, 0},
        {"a packet from the library to the hub", forHub, static_cast<int32_t>(forHub.size()), 0, 1, 1},
        {"a hub-bound packet whose length word is one more than its count", wrongWordForHub,
         static_cast<int32_t>(wrongWordForHub.size()), 0, 1, 0},
        {"a packet neither from nor to the library", elsewhere, static_cast<int32_t>(elsewhere.size()), 0, 1, 0},
        {"a hub-bound packet without a node byte", noNodeByte, static_cast<int32_t>(noNodeByte.size()), 0, 1, 0},
        {"five bytes", forHub, 5, 0, 1, 0},
        {"one byte", forHub, 1, 0, 1, 0},
        {"kind 2", forHub, static_cast<int32_t>(forHub.size()), 2, 1, 0},
        {"kind 7", forHub, static_cast<int32_t>(forHub.size()), 7, 1, 0},
        {"kind -1", forHub, static_cast<int32_t>(forHub.size()), -1, 1, 0},
        {"a data block of total length 0", block(0, 16), 16, 1, 1, 0},
        {"a data block of total length -5", block(-5, 16), 16, 1, 1, 0},
        {"a data block of total length -2147483648", block(INT32_MIN, 16), 16, 1, 1, 0},
        {"a data block claiming more than was handed in", block(5000, 100), 100, 1, 1, 0},
        {"a data block shorter than its length word", block(8, 3), 3, 1, 1, 0},
        {"a data block of 8 bytes", block(8, 8), 8, 1, 1, 0},
    };
}

TEST(SendMessageToNode, GivesEveryInputTheResultAHostReliesOn)
{
    navhost::HostExports api;
    ASSERT_EQ(api.load(ZEPHALNAV_LIBRARY_PATH), "");
    ASSERT_EQ(api.SetCallback(&onDelivery), 1);
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        g_deliveries = 0;
        g_kinds.clear();
        EXPECT_EQ(api.SendMessageToNode(c.bytes.data(), c.count, c.kind), c.result);
        EXPECT_EQ(g_deliveries, c.deliveries);
        for (int32_t kind : g_kinds)
            EXPECT_EQ(kind, 5);
    }
}

TEST(SendMessageToNode, RefusesANullPointer)
{
    navhost::HostExports api;
    ASSERT_EQ(api.load(ZEPHALNAV_LIBRARY_PATH), "");
    EXPECT_EQ(api.SendMessageToNode(nullptr, 8, 0), 0);
    EXPECT_EQ(api.SendMessageToNode(nullptr, 8, 1), 0);
}

} // namespace
} // namespace send_results
