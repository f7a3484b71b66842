// The library's state behind its exports, driven in-process: framing,
// chunking, the handshake, the ping command and schedule, the settings
// tables, listening times, status codes and Terminate.
#include "core/MessageTypes.h"
#include "core/MsgHandler.h"
#include "core/NavLibrary.h"
#include "core/NavProcessor.h"
#include "framework/ConMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace zephalnav;

namespace {

// The library takes a plain function as its callback, which cannot carry test state, so the
// records live at file scope and SetUp empties them for each test.
std::vector<std::vector<uint8_t>> g_packets;
std::vector<int> g_kinds;

// Notes the kind of every callback but copies the bytes of kind 5 alone, so g_kinds can be longer
// than g_packets and their indices do not match.
void record(const uint8_t* data, int32_t length, int32_t kind)
{
    g_kinds.push_back(kind);
    if (kind == 5)
        g_packets.emplace_back(data, data + length);
}

// A hub packet as the host relays it: length word, source, destination,
// count, type, sequence, node byte, data.
std::vector<uint8_t> hubPacket(uint8_t source, uint8_t type, std::vector<uint8_t> data)
{
    // The length word counts the eight header bytes as well as the data: 12 data bytes give a
    // packet of 20. Byte 4, the count, is left at zero.
    std::vector<uint8_t> p(8 + data.size());
    writeU16(p.data(), static_cast<uint16_t>(p.size()));
    p[2] = source;
    p[3] = 255;
    p[5] = type;
    p[6] = 0x80;
    p[7] = source;
    std::copy(data.begin(), data.end(), p.begin() + 8);
    return p;
}

// Gives each test a fresh library with the recorder attached. Its helpers play the hub's side,
// feeding packets in through sendMessageToNode and reading the library's answers from g_packets.
class NavCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_packets.clear();
        g_kinds.clear();
        lib = std::make_unique<NavLibrary>();
        ASSERT_EQ(lib->setCallback(&record), 1);
    }
    // The return value is dropped here, so tests that check acceptance or refusal call the library
    // directly.
    void send(const std::vector<uint8_t>& p) { lib->sendMessageToNode(p.data(), static_cast<int32_t>(p.size()), 0); }
    void alive(uint8_t source, uint8_t status)
    {
        // The status is the last of eight data bytes, which puts it at offset 15 of the packet.
        // The tests use 0 during the handshake and 0x80 for a hub that is ready.
        std::vector<uint8_t> a(8, 0);
        a[7] = status;
        send(hubPacket(source, 4, a));
    }
    // Handshake of the hub up to a ready alive.
    void configureHub()
    {
        // Two alives are needed because the first one draws no request. The version and
        // configuration replies then follow in the order in which the library asks for them.
        alive(90, 0);
        alive(90, 0);
        std::vector<uint8_t> version(11, 0);
        version[0] = 6;
        send(hubPacket(90, 1, version));
        send(hubPacket(90, 6, std::vector<uint8_t>(250, 0)));
    }
    std::vector<uint16_t> pingedUnits() const
    {
        std::vector<uint16_t> units;
        // Ping commands are picked out of the framed output by their size of 36 and type 82 at
        // offset 10; the unit is the 16-bit word at offset 14. Version and configuration requests
        // are thereby left out.
        for (const auto& p : g_packets)
            if (p.size() == 36 && p[10] == 82)
                units.push_back(readU16(&p[14]));
        return units;
    }
    std::unique_ptr<NavLibrary> lib;
};

} // namespace

TEST(Framing, NineBodyBytesToTheHubGiveTwentyBytes)
{
    // A message has 12 bytes before its body, so 21 bytes carry a body of 9. Framing puts 10 bytes
    // before the body and one after it, giving 20.
    std::vector<uint8_t> msg(21, 0);
    writeU16(msg.data(), 21);
    msg[10] = 255;
    msg[11] = 90;
    for (int i = 12; i < 21; ++i)
        msg[i] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> packet = framePacket(msg.data(), msg.size());
    ASSERT_EQ(packet.size(), 20u);
    // The length excludes the '@', the four hex digits and the closing line feed: 20 - 6 = 14, or
    // 000E. The same number follows in binary, low byte first.
    EXPECT_EQ(std::string(packet.begin(), packet.begin() + 5), "@000E");
    EXPECT_EQ(packet[5], 0x0E);
    EXPECT_EQ(packet[6], 0x00);
    EXPECT_EQ(packet[7], 0xFF);
    EXPECT_EQ(packet[8], 0x5A);
    EXPECT_EQ(packet[9], 0x09);
    EXPECT_EQ(packet[10], 12);
    EXPECT_EQ(packet[18], 20);
    EXPECT_EQ(packet[19], 0x0A);
}

TEST(Framing, ABodyOf300BytesHasCountZero)
{
    // The count field is a single byte and cannot hold 300. It is set to 0 rather than to the
    // wrapped value 44, so a reader must use the length, 311 - 6 = 305 or hex 0131.
    std::vector<uint8_t> msg(12 + 300, 0);
    writeU16(msg.data(), static_cast<uint16_t>(msg.size()));
    const std::vector<uint8_t> packet = framePacket(msg.data(), msg.size());
    ASSERT_EQ(packet.size(), 300u + 11u);
    EXPECT_EQ(std::string(packet.begin(), packet.begin() + 5), "@0131");
    EXPECT_EQ(packet[9], 0);
}

TEST(Framing, RawBlocksAreCutInto4096ByteChunks)
{
    // The last chunk has 128 added to its index: 5000 bytes give chunk 0 with sequence 0, then 904
    // bytes with 128 + 1 = 129. Exactly 4096 bytes give one chunk, both first and last, with 128
    // and no empty chunk after it.
    const auto two = rawChunks(5000);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].size, 4096u);
    EXPECT_EQ(two[0].sequence, 0);
    EXPECT_EQ(two[1].size, 904u);
    EXPECT_EQ(two[1].sequence, 129);
    const auto one = rawChunks(4096);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].sequence, 128);
}

TEST_F(NavCore, HostPacketsAreCheckedAgainstTheirLengthWord)
{
    std::vector<uint8_t> p = hubPacket(90, 13, std::vector<uint8_t>(12, 0));
    ASSERT_EQ(p.size(), 20u);
    // The length word must match the size handed in: a word of 21 on a 20-byte packet returns 0,
    // and the corrected word returns 1.
    writeU16(p.data(), 21);
    EXPECT_EQ(lib->sendMessageToNode(p.data(), 20, 0), 0);
    writeU16(p.data(), 20);
    EXPECT_EQ(lib->sendMessageToNode(p.data(), 20, 0), 1);
    // Input the library ignores is answered with 1: too short, another kind,
    // a block that claims more bytes than were handed in (dropped unread).
    EXPECT_EQ(lib->sendMessageToNode(p.data(), 5, 0), 1);
    EXPECT_EQ(lib->sendMessageToNode(p.data(), 20, 4), 1);
    std::vector<uint8_t> block(100, 0);
    writeU32(block.data(), 101);
    EXPECT_EQ(lib->sendMessageToNode(block.data(), 100, 1), 1);
    // A block with the right length also returns 1, so a caller cannot tell from the result
    // whether a block was taken or dropped.
    writeU32(block.data(), 100);
    EXPECT_EQ(lib->sendMessageToNode(block.data(), 100, 1), 1);
}

TEST_F(NavCore, TheSecondAliveOfANodeAsksForItsVersionThenItsConfiguration)
{
    alive(90, 0);
    EXPECT_TRUE(g_packets.empty());
    alive(90, 0);
    ASSERT_EQ(g_packets.size(), 1u);
    EXPECT_EQ(g_packets[0][10], 23);   // version request
    EXPECT_EQ(g_packets[0][8], 90);
    EXPECT_EQ(g_packets[0][12], 90);   // node byte = destination
    std::vector<uint8_t> version(11, 0);
    // The first version byte is reported as three digits with leading zeros, so 5 reads back as
    // 005.
    version[0] = 5;
    send(hubPacket(90, 1, version));
    ASSERT_EQ(g_packets.size(), 2u);
    EXPECT_EQ(g_packets[1][10], 24);   // configuration request
    char text[8];
    lib->getVersion(1, text, sizeof text);
    EXPECT_STREQ(text, "005");
    // A short version record stores nothing.
    send(hubPacket(90, 1, std::vector<uint8_t>(4, 9)));
    lib->getVersion(1, text, sizeof text);
    EXPECT_STREQ(text, "005");
}

TEST_F(NavCore, AConfigurationOfAnotherSensorTypeSetsTheFlagOnly)
{
    std::vector<uint8_t> config(250, 0);
    config[46] = 22;
    writeU16(&config[62 + 24], 500);   // a span that would give a gain
    send(hubPacket(75, 6, config));
    EXPECT_TRUE(lib->handler().attitudeConfigReceived());
    EXPECT_EQ(lib->attitude().gain(0), 0.0);
    config[46] = 23;
    // The span is the same as before and just the type byte at 46 has changed from 22 to 23, so
    // the gain now being set shows that the type decides whether the calibration is used.
    send(hubPacket(75, 6, config));
    EXPECT_NE(lib->attitude().gain(0), 0.0);
}

TEST_F(NavCore, TheSetOfThreeSevenAndTwentyIsPingedInTurn)
{
    const uint8_t ids[3] = {3, 7, 20};
    ASSERT_EQ(lib->setMultiUnitId(ids, 3), 1);
    // The range is set before the ping rate because the stored period depends on it; with a long
    // range, 0.5 s would be raised.
    ASSERT_EQ(lib->setRangeM(0, 100, 100), 1);
    ASSERT_EQ(lib->setPingRate(0.5f), 1);
    configureHub();
    // Ten ready alives leave enough ticks for four pings even though a ping holds the next tick.
    // After 20, the largest id, the order wraps to 3.
    for (int i = 0; i < 10; ++i)
        alive(90, 0x80);
    // Each ping holds one tick; the scan covers every unit id.
    const std::vector<uint16_t> units = pingedUnits();
    ASSERT_GE(units.size(), 4u);
    EXPECT_EQ(std::vector<uint16_t>(units.begin(), units.begin() + 4), (std::vector<uint16_t>{7, 20, 3, 7}));
}

TEST_F(NavCore, TheNextUnitAfterTheCurrentOneOrTheSmallest)
{
    ASSERT_EQ(lib->setRangeM(0, 100, 100), 1);
    ASSERT_EQ(lib->setPingRate(0.5f), 1);   // one ping per alive
    configureHub();
    const uint8_t pair[2] = {3, 7};
    lib->setMultiUnitId(pair, 2);   // current unit is 1 after start
    alive(90, 0x80);
    const uint8_t only[1] = {2};
    // The current unit is 7 and the new set has no larger id, so the choice falls back to its
    // smallest, 2. Two more alives are sent because the first falls on the tick held by the
    // previous ping.
    lib->setMultiUnitId(only, 1);
    alive(90, 0x80);
    alive(90, 0x80);
    EXPECT_EQ(pingedUnits(), (std::vector<uint16_t>{7, 2}));
}

TEST_F(NavCore, ThePingCommandCarriesTheUnitAndTheReplyFormat)
{
    // The manual ping goes out without the hub handshake, so the command is the first and sole
    // packet recorded.
    lib->setUnitId(9);
    ASSERT_EQ(lib->manualPingUnitId(9), 1);
    ASSERT_EQ(g_packets.size(), 1u);
    const std::vector<uint8_t>& p = g_packets[0];
    ASSERT_EQ(p.size(), 36u);   // 37-byte message framed
    // The 37-byte message has a body of 25 and is framed as 36 bytes; 36 - 6 = 30 gives the hex
    // length 001E.
    EXPECT_EQ(std::string(p.begin(), p.begin() + 5), "@001E");
    EXPECT_EQ(p[8], 90);
    EXPECT_EQ(p[10], 82);
    EXPECT_EQ(p[13], 2);
    EXPECT_EQ(readU16(&p[14]), 9);
    EXPECT_EQ(p[16], 1);
    EXPECT_EQ(readU16(&p[17]), 4);
    EXPECT_EQ(p[19], 9);
    EXPECT_EQ(g_kinds.back(), 2);   // the manual ping's unit for the host
    EXPECT_EQ(lib->manualPingUnitId(10), 0);
    EXPECT_EQ(lib->manualPingUnitId(300), 0);
}

TEST_F(NavCore, ManualPingOfUnitZeroSelectsItWithoutSending)
{
    lib->setUnitId(0);
    g_packets.clear();
    // The result is 0 although unit 0 is now the current one, so 0 here means that no ping was
    // sent, not that nothing changed.
    EXPECT_EQ(lib->manualPingUnitId(0), 0);
    EXPECT_EQ(lib->core().currentUnit(), 0);
    EXPECT_TRUE(pingedUnits().empty());
}

TEST_F(NavCore, PingRateTable)
{
    struct Row { float period; int32_t result; float stored; bool automatic; };
    // The rows run in order on one library, so a refused row must show the period left by the row
    // before. 0.5 is accepted but raised to 1.5, 0.3 and 10.5 are refused and keep 1.5, 0 switches
    // automatic pinging off and 4.0 switches it on again.
    const Row rows[] = {{0.5f, 1, 1.5f, true}, {0.3f, 0, 1.5f, true}, {10.5f, 0, 1.5f, true}, {0.0f, 1, 0.0f, false},
                        {4.0f, 1, 4.0f, true}};
    for (const Row& r : rows) {
        EXPECT_EQ(lib->setPingRate(r.period), r.result) << r.period;
        EXPECT_FLOAT_EQ(lib->pingPeriod(), r.stored) << r.period;
        EXPECT_EQ(lib->automaticPinging(), r.automatic) << r.period;
    }
    EXPECT_TRUE(lib->tickCounting());
}

TEST_F(NavCore, RangeSettingsStoreTheRangeEvenWhenRefused)
{
    EXPECT_EQ(lib->core().gateDepth(), 100.0) << "the gate's depth before any range is set";
    // The call returns 0 but the 2000 stays stored, so a refused range still affects later calls
    // that read it.
    EXPECT_EQ(lib->setRangeM(5, 2000, 100), 0);
    EXPECT_EQ(lib->periodRange(), 2000);
    EXPECT_EQ(lib->setPingRate(0.5f), 1);
    EXPECT_FLOAT_EQ(lib->pingPeriod(), 1.5f);   // range taken as 1000 m
    // A minimum of 200 lies above the range of 100; the call is accepted and the gate's minimum
    // becomes 0.
    EXPECT_EQ(lib->setRangeM(200, 100, 50), 1);
    EXPECT_EQ(lib->core().gateMinimum(), 0);
    EXPECT_EQ(lib->setRangeM(0, 100, 1001), 0);
}

TEST_F(NavCore, DatumOffsetsRoundHalvesToEvenAndStopAtTheFirstBadValue)
{
    // The offsets come in hundredths of a metre and are kept as whole metres: 1.5 and 2.5 both
    // become 2, the nearest even number.
    EXPECT_EQ(lib->setDatumOffsets(150, 250, 0, 0), 1);
    EXPECT_EQ(lib->datumOffsetMetres()[0], 2);
    EXPECT_EQ(lib->datumOffsetMetres()[1], 2);
    // Values are stored one by one as they are checked. The first becomes 1 before 6000 is
    // refused, and the second keeps its earlier 2, so a refused call can leave a partial change.
    EXPECT_EQ(lib->setDatumOffsets(100, 6000, 0, 0), 0);
    EXPECT_EQ(lib->datumOffsetMetres()[0], 1);
    EXPECT_EQ(lib->datumOffsetMetres()[1], 2);
    EXPECT_EQ(lib->setDatumOffsets(0, 0, 0, 3600), 0);
}

TEST_F(NavCore, UnitSettersRefuseOutOfRangeAndEmptySets)
{
    EXPECT_EQ(lib->setUnitId(256), 0);
    EXPECT_EQ(lib->setUnitId(-1), 0);
    const uint8_t ids[1] = {5};
    EXPECT_EQ(lib->setMultiUnitId(ids, 0), 0);
    // After the call with a count of zero, no byte of the stored set names a unit.
    for (uint8_t byte : lib->unitSet())
        EXPECT_EQ(byte, 0);
    EXPECT_EQ(lib->setMultiUnitId(ids, -3), 0);
    EXPECT_EQ(lib->setUsblSimulator(true, 0), 0);
    EXPECT_EQ(lib->setUsblSimulator(true, 301), 0);
    // Here sound velocities just outside 1400 to 1600 are refused, unlike the setter in
    // ConGlobals, which clamps its input.
    EXPECT_EQ(lib->setVos(1399), 0);
    EXPECT_EQ(lib->setVos(1601), 0);
}

TEST_F(NavCore, ListeningTimesFollowRangeAndTwoWay)
{
    EXPECT_EQ(lib->core().listeningTime(), 558);
    ASSERT_EQ(lib->setRangeM(0, 100, 100), 1);
    // Setting the range recomputes the listening time at once, from 558 to 579, without waiting
    // for a ping.
    EXPECT_EQ(lib->core().listeningTime(), 579);
}

TEST(NavStatus, ReplyAndLossCodes)
{
    struct Row { uint8_t code, previous, status; };
    // Code 0x84 keeps a previous status of 3, 4 or 7 and otherwise gives 6, as for 0 and 2. Code
    // 0x10, without the top bit, gives 1 even after a status of 4.
    const Row rows[] = {{0x80, 0, 4}, {0x81, 0, 3}, {0x82, 0, 2}, {0x84, 0, 6}, {0x84, 4, 4},
                        {0x84, 3, 3}, {0x84, 7, 7}, {0x84, 2, 6}, {0x10, 4, 1}};
    for (const Row& r : rows)
        EXPECT_EQ(NavProcessor::statusForReply(r.code, r.previous), r.status) << int(r.code) << " " << int(r.previous);
    EXPECT_EQ(NavProcessor::statusForLoss(0x80), 7);
    EXPECT_EQ(NavProcessor::statusForLoss(0x81), 5);
}

TEST_F(NavCore, TheSimulatorWalksTheBeaconAndTurnsAtTheLimit)
{
    lib->setUnitId(2);
    ASSERT_EQ(lib->setUsblSimulator(true, 3), 1);
    // A fixed seed makes the random walk the same on each run, so the test cannot fail by chance.
    lib->core().seedSimulator(7);
    bool turned = false;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(lib->manualPingUnitId(2), 1);
        const double range = std::hypot(lib->lastFix().x, lib->lastFix().y);
        // The limit is 3, and the bound of 4 leaves room for the step that crosses it before the
        // beacon turns back.
        EXPECT_LE(range, 4.0);
        // The inward state may end again before the loop does, so one sighting is remembered.
        turned = turned || lib->simulatorInward();
    }
    EXPECT_TRUE(turned);
}

TEST_F(NavCore, ExternalHeadingCarriesTheHeadingOffset)
{
    ASSERT_EQ(lib->setUseExternalAttitude(true, true), 1);
    ASSERT_EQ(lib->setDatumOffsets(0, 0, 0, 15), 1);
    // Callbacks from the two settings above are discarded, so the single kind 1 left must come
    // from the attitude input.
    g_kinds.clear();
    ASSERT_EQ(lib->inputExternalAttitude(359.0, 5.0, 6.0), 1);
    ASSERT_EQ(g_kinds.size(), 1u);
    EXPECT_EQ(g_kinds[0], 1);
}

TEST_F(NavCore, EachNewDatumReachesTheGlobalsCurrentPosition)
{
    const NavCoord& before = lib->globals().currentPosition();
    EXPECT_EQ(before.geo.latitude, 0.0);
    EXPECT_EQ(before.placed.grid.x, 0.0);
    // The cases share one library and use different places, so a position left over from the
    // previous case would fail the next.
    struct Case {
        const char* what;
        int32_t datumType;
        const char* sentence;   // relayed by the hub, else set through the exports
        double latitude, longitude;
    } const cases[] = {
        {"GPS position with datum type 1", 1, nullptr, 50.25, -1.5},
        {"fixed datum with datum type 0", 0, nullptr, -33.75, 151.25},
        {"GLL sentence from the hub with datum type 1", 1, "$GPGLL,4916.45,N,12311.12,W,225444,A", 49.2741667,
         -123.1853333},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(lib->setDatumType(c.datumType), 1);
        if (c.sentence) {
            const std::string text = c.sentence;
            // The generic data starts with the text length as a word, then a second word, and the
            // text follows from offset 4.
            std::vector<uint8_t> generic(4 + text.size());
            writeU16(generic.data(), static_cast<uint16_t>(text.size()));
            writeU16(generic.data() + 2, 5);
            std::memcpy(generic.data() + 4, text.data(), text.size());
            send(hubPacket(90, 36, generic));
        } else if (c.datumType == 1) {
            ASSERT_EQ(lib->setGpsPosition(c.latitude, c.longitude, 4.0), 1);
        } else {
            ASSERT_EQ(lib->setFixedDatum(c.latitude, c.longitude, 4.0), 1);
        }
        const NavCoord& datum = lib->core().calc().datum();
        const NavCoord& globals = lib->globals().currentPosition();
        EXPECT_NEAR(globals.geo.latitude, c.latitude, 1e-6);
        EXPECT_NEAR(globals.geo.longitude, c.longitude, 1e-6);
        EXPECT_EQ(globals.placed.grid.x, datum.placed.grid.x);
        EXPECT_EQ(globals.placed.grid.y, datum.placed.grid.y);
        EXPECT_EQ(globals.placed.grid.zone, datum.placed.grid.zone);
        // Rules out that the grid comparisons above pass merely because both sides are still zero.
        EXPECT_NE(globals.placed.grid.x, 0.0);
    }
    // With the fixed datum in use, or out of range, a GPS position is refused
    // and the datum stays (changing the type re-applies the fixed datum).
    ASSERT_EQ(lib->setDatumType(0), 1);
    const double latitude = lib->globals().currentPosition().geo.latitude;
    EXPECT_NEAR(latitude, -33.75, 1e-6);
    // The coordinates are valid, so this refusal comes from the datum type. After the switch to
    // type 1, 91 and 181 are refused for their range instead.
    EXPECT_EQ(lib->setGpsPosition(10.0, 10.0, 0.0), 0);
    ASSERT_EQ(lib->setDatumType(1), 1);
    EXPECT_EQ(lib->setGpsPosition(91.0, 10.0, 0.0), 0);
    EXPECT_EQ(lib->setGpsPosition(10.0, 181.0, 0.0), 0);
    EXPECT_NEAR(lib->globals().currentPosition().geo.latitude, latitude, 1e-6);
}

TEST_F(NavCore, TerminateRefusesEveryLaterCall)
{
    EXPECT_EQ(lib->terminate(), 1);
    EXPECT_TRUE(lib->terminated());
    EXPECT_EQ(lib->setUnitId(3), 0);
    EXPECT_EQ(lib->setPingRate(1.0f), 0);
    // The packet is well formed, with a length word of 8 for its 8 bytes, so the 0 below comes
    // from the terminated state and not from the length check.
    const uint8_t packet[8] = {8, 0, 90, 255, 3, 4, 128, 90};
    EXPECT_EQ(lib->sendMessageToNode(packet, 8, 0), 0);
    EXPECT_EQ(lib->terminate(), 0);
}

TEST(Definitions, MessageTypeAndNodeKindNames)
{
    EXPECT_STREQ(messageTypeName(0), "mtNull");
    EXPECT_STREQ(messageTypeName(77), "mtQXNavMarlockHsData");
    EXPECT_STREQ(messageTypeName(82), "mtQXMarlockCmd");
    EXPECT_STREQ(messageTypeName(107), "mtHC_PTData");
    // A code past the last name gives an empty string and not a null pointer, so callers can print
    // the result directly. Unknown node kinds such as 1 and 70 do the same.
    EXPECT_STREQ(messageTypeName(108), "");
    struct Row { uint8_t code; const char* name; };
    const Row rows[] = {{2, "Sonar"},           {19, "Sidescan"},      {20, "Master Profiler"}, {21, "Slave  Profiler"},
                        {50, "Mapstone"},       {90, "ZephalWayhold"}, {103, "Lumora"},         {109, "Lumora Profiler"},
                        {217, "Beaconet"},      {244, "Globals"},      {255, "AIF"},            {1, ""},
                        {70, ""}};
    for (const Row& r : rows)
        EXPECT_STREQ(nodeKindName(r.code), r.name) << int(r.code);
}
