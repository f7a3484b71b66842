// The shared library loaded as a host loads it, relaying packets to and
// from the raw-recording hub simulator: handshake, parameters, pings,
// raw recordings and fixes of a beacon at a known position.
#include "NavRawHubSim.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Callback = void (*)(const uint8_t*, int32_t, int32_t);

// Entry points looked up by name at run time. Each field must be spelled like its exported symbol,
// and its signature has to be kept in step by hand, because the cast from dlsym checks nothing.
struct Api {
    int32_t (*SetCallback)(Callback);
    int32_t (*SetUSBLMode)(int32_t);
    int32_t (*SetDatumType)(int32_t);
    int32_t (*SetRangeM)(int32_t, int32_t, int32_t);
    int32_t (*SetVOS)(int32_t);
    int32_t (*SetUnitID)(int32_t);
    int32_t (*SetPingRate)(float);
    int32_t (*SetSendDiagnosticData)(int32_t);
    int32_t (*SendMessageToNode)(const uint8_t*, int32_t, int32_t);
    void (*GetHubBinaryVersion)(char*, int32_t);
    void (*GetHubDaughterFpgaVersion)(char*, int32_t);
};

// The records as the callback carries them, decoded from their byte offsets.
struct Fix {
    int32_t unit;
    double x, y, z, lon, lat, height;
    uint8_t geographic, status;
    uint8_t reply[4];
};
struct Diag {
    uint8_t quality;
    int32_t channels;
    double figure;
};

// Copies the bytes instead of casting the pointer, since the records are packed and a double at
// offset 4 or 5 need not be aligned.
template <typename T>
T at(const uint8_t* data, std::size_t offset)
{
    T v;
    std::memcpy(&v, data + offset, sizeof v);
    return v;
}

// The record is packed to 58 bytes: a 4-byte unit, six doubles up to offset 52, two single bytes
// and four reply bytes from 54. The caller has to check the length first.
Fix decodeFix(const uint8_t* d)
{
    Fix f{};
    f.unit = at<int32_t>(d, 0);
    f.x = at<double>(d, 4);
    f.y = at<double>(d, 12);
    f.z = at<double>(d, 20);
    f.lon = at<double>(d, 28);
    f.lat = at<double>(d, 36);
    f.height = at<double>(d, 44);
    f.geographic = d[52];
    f.status = d[53];
    std::memcpy(f.reply, d + 54, 4);
    return f;
}

// Packed to 13 bytes: 1 for the quality, 4 for the channel count and 8 for the figure.
Diag decodeDiag(const uint8_t* d) { return Diag{d[0], at<int32_t>(d, 1), at<double>(d, 5)}; }

struct Delivered {
    std::vector<Fix> fixes;
    std::vector<Diag> diags;
    std::vector<std::vector<uint8_t>> packets;
};
// Global because the callback is a plain function pointer without a context argument, so it cannot
// reach the fixture.
Delivered g_delivered;

// Sorts deliveries by kind: 0 is a fix, 3 a diagnostic record, 5 a packet bound for the hub.
// Records of an unexpected length are ignored, so a changed layout shows up as missing fixes
// rather than misread ones. The bytes are copied, and nothing keeps the library's pointer.
void onDelivery(const uint8_t* data, int32_t length, int32_t kind)
{
    if (kind == 0 && length == 58) {
        g_delivered.fixes.push_back(decodeFix(data));
    } else if (kind == 3 && length == 13) {
        g_delivered.diags.push_back(decodeDiag(data));
    } else if (kind == 5) {
        g_delivered.packets.emplace_back(data, data + length);
    }
}

// Loads the library and plays the host between it and the simulator. The library is not unloaded
// between tests, so settings and hub knowledge carry over; each test therefore configures it again
// and clears what it is about to count.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here, with dlerror naming it, instead of at the
        // first call.
        m_handle = ::dlopen(ZEPHALNAV_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << ::dlerror();
// The name serves both as field and, turned into a string, as symbol. A missing symbol ends SetUp
// at once, so no test body runs with a null pointer.
#define LOAD(name) api.name = reinterpret_cast<decltype(api.name)>(::dlsym(m_handle, #name)); ASSERT_NE(api.name, nullptr)
        LOAD(SetCallback); LOAD(SetUSBLMode); LOAD(SetDatumType); LOAD(SetRangeM); LOAD(SetVOS); LOAD(SetUnitID);
        LOAD(SetPingRate); LOAD(SetSendDiagnosticData); LOAD(SendMessageToNode); LOAD(GetHubBinaryVersion);
        LOAD(GetHubDaughterFpgaVersion);
#undef LOAD
        // Drops whatever an earlier test left in the global.
        g_delivered = Delivered{};
    }

    // Each setter reports success as 1. A failed assertion leaves only this helper, not the test
    // that called it.
    void configure()
    {
        ASSERT_EQ(api.SetCallback(&onDelivery), 1);
        ASSERT_EQ(api.SetUSBLMode(1), 1);
        ASSERT_EQ(api.SetDatumType(1), 1);
        ASSERT_EQ(api.SetRangeM(0, 100, 100), 1);
        ASSERT_EQ(api.SetVOS(1475), 1);
        ASSERT_EQ(api.SetUnitID(1), 1);
        ASSERT_EQ(api.SetSendDiagnosticData(1), 1);
        ASSERT_EQ(api.SetPingRate(0.5f), 1);
    }

    // One alive period of the simulator, relayed both ways until quiet.
    void period(navrawsim::NavRawHubSim& sim)
    {
        sim.tick();
        // The bound ends the period even if the two sides keep answering each other; normally the
        // first round without traffic ends it.
        for (int round = 0; round < 200; ++round) {
            std::vector<uint8_t> packet;
            bool moved = false;
            while (sim.takePacket(packet)) {
                api.SendMessageToNode(packet.data(), static_cast<int32_t>(packet.size()), 0);
                moved = true;
            }
            std::vector<std::vector<uint8_t>> out;
            // Taking the batch out first leaves the global list empty for what the callback adds
            // later, so no packet is relayed twice.
            out.swap(g_delivered.packets);
            for (const auto& p : out) {
                sim.receive(p.data(), p.size());
                moved = true;
            }
            if (!moved)
                break;
        }
    }

    // Periods until `count` fixes have arrived (bounded).
    void runUntilFixes(navrawsim::NavRawHubSim& sim, std::size_t count)
    {
        // Counts all fixes held, including earlier ones, so a test that wants new fixes clears the
        // list first. The loop may give up after 60 periods, which is why callers assert the size
        // afterwards.
        for (int i = 0; i < 60 && g_delivered.fixes.size() < count; ++i)
            period(sim);
    }

    void* m_handle = nullptr;
    Api api{};
};

TEST_F(EndToEnd, TheFixOfABeaconAtAKnownPositionLiesWithinTolerance)
{
    configure();
    navrawsim::SimOptions options;
    options.beacon = {30, 40, 20};
    navrawsim::NavRawHubSim sim(options);
    runUntilFixes(sim, 3);
    ASSERT_GE(g_delivered.fixes.size(), 3u);
    EXPECT_GE(sim.paramsReceived(), 1);
    EXPECT_FLOAT_EQ(sim.soundVelocity(), 1475.0f);
    const double range = sim.slantRange();
    // Half a unit plus one percent of the range. For a plain distance from the origin, the square
    // root of 900 + 1600 + 400 is about 53.85, which gives 1.04.
    const double tolerance = 0.5 + 0.01 * range;
    for (const Fix& f : g_delivered.fixes) {
        const int32_t unit = f.unit;
        EXPECT_EQ(unit, 1);
        EXPECT_NEAR(f.x, 30, tolerance);
        EXPECT_NEAR(f.y, 40, tolerance);
        // The simulator takes the beacon's third coordinate as 20 and the fix reports -20: the
        // vertical axis has the opposite sign.
        EXPECT_NEAR(f.z, -20, tolerance);
        EXPECT_EQ(f.status, 4);          // reply code 0x80
        EXPECT_EQ(f.reply[1], 0x80);
        // USBL mode 1 with a GPS datum: a geographic position near the GPS fix.
        EXPECT_EQ(f.geographic, 0);
        // One hundredth of a degree of latitude is about 1.1 km, far more than the beacon's
        // offset, so this checks the neighbourhood and leaves accuracy to x and y.
        EXPECT_NEAR(f.lat, 50.0, 0.01);
        EXPECT_NEAR(f.lon, -1.0, 0.01);
    }
    ASSERT_FALSE(g_delivered.diags.empty());
    EXPECT_EQ(g_delivered.diags.back().quality, 1);
    const int32_t channels = g_delivered.diags.back().channels;
    EXPECT_EQ(channels, 4);
    char version[8] = {};
    api.GetHubBinaryVersion(version, sizeof version);
    EXPECT_STREQ(version, "006");
    api.GetHubDaughterFpgaVersion(version, sizeof version);
    EXPECT_STREQ(version, "007");
}

TEST_F(EndToEnd, AReplyFromTheWrongUnitIsALostPing)
{
    configure();
    navrawsim::NavRawHubSim sim;
    runUntilFixes(sim, 1);
    // Waiting for a good fix first proves that the exchange works, so the lost ping that follows
    // comes from the changed unit alone.
    ASSERT_GE(g_delivered.fixes.size(), 1u);
    g_delivered.fixes.clear();
    g_delivered.diags.clear();
    // The library was configured for unit 1, so replies marked 4 do not match.
    sim.replyAsUnit(4);
    runUntilFixes(sim, 1);
    ASSERT_GE(g_delivered.fixes.size(), 1u);
    const Fix& lost = g_delivered.fixes.front();
    const int32_t lostUnit = lost.unit;
    // The lost ping is reported under the unit that was asked, not the one that answered, and with
    // a zero position.
    EXPECT_EQ(lostUnit, 1);
    EXPECT_EQ(lost.x, 0);
    EXPECT_EQ(lost.y, 0);
    EXPECT_EQ(lost.z, 0);
    EXPECT_EQ(lost.status, 7);           // lost with reply code 0x80
    EXPECT_EQ(lost.geographic, 0);       // USBL mode 1
    EXPECT_EQ(lost.reply[0], 1);
    EXPECT_EQ(lost.reply[1], 0x80);
    ASSERT_FALSE(g_delivered.diags.empty());
    // A lost ping also delivers a diagnostic record, with every value zero.
    const Diag& zero = g_delivered.diags.front();
    EXPECT_EQ(zero.quality, 0);
    const int32_t channels = zero.channels;
    EXPECT_EQ(channels, 0);
    EXPECT_EQ(zero.figure, 0.0);
}

TEST_F(EndToEnd, ASeriesWithAMissingChunkGivesNoFixAndTheNextSeriesIsProcessed)
{
    configure();
    navrawsim::NavRawHubSim sim;
    runUntilFixes(sim, 1);
    ASSERT_GE(g_delivered.fixes.size(), 1u);
    const int pingsBefore = sim.pingsReceived();
    g_delivered.fixes.clear();
    // Chunks count from 0, so this drops the third one.
    sim.dropChunkOfNextReply(2);
    // The series 0, 1, 3 ... is dropped: no fix and no lost ping from it.
    while (sim.pingsReceived() == pingsBefore)
        period(sim);
    EXPECT_TRUE(g_delivered.fixes.empty());
    // The list is still empty here, so the single fix must come from a later, complete series.
    runUntilFixes(sim, 1);
    ASSERT_EQ(g_delivered.fixes.size(), 1u);
    EXPECT_EQ(g_delivered.fixes[0].status, 4);
    // The same tolerance as 0.5 + 0.01 * 53.85 for a beacon at (30, 40, 20).
    EXPECT_NEAR(g_delivered.fixes[0].x, 30, 1.04);
}

TEST_F(EndToEnd, HubVersionOneProcessesNoRecording)
{
    configure();
    navrawsim::SimOptions options;
    options.hubVersion = 1;
    navrawsim::NavRawHubSim sim(options);
    // The library instance outlives each test: until the version request is
    // answered it still knows the hub of an earlier test, so the count starts
    // once the library has learnt version 1.
    char version[16] = {};
    for (int i = 0; i < 12 && std::strcmp(version, "001") != 0; ++i) {
        period(sim);
        api.GetHubBinaryVersion(version, sizeof version);
    }
    ASSERT_STREQ(version, "001");
    // Fixes gathered while the library still assumed the earlier hub must not count against
    // version 1.
    g_delivered.fixes.clear();
    const int pingsBefore = sim.pingsReceived();
    for (int i = 0; i < 12; ++i)
        period(sim);
    // Shows that pings kept going out, so the empty fix list means unprocessed recordings and not
    // an idle link.
    EXPECT_GT(sim.pingsReceived() - pingsBefore, 2);
    EXPECT_TRUE(g_delivered.fixes.empty());
}

} // namespace
