// Every sonar-specific command, sector message and VDSL line profile as the
// sonar simulator receives it over loopback, byte for byte against layouts
// written out by hand.
#include "../../tests/SimulatedSonar.h"
#include "support/Eventually.h"

#include "network/LumoraNetwork.h"
#include "sonar/LmrSonar.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using testsupport::eventually;

constexpr uint16_t SimulatedId = 0x2468;

// Lets the expected payloads below be written as a sum of fields in wire order. The left side is
// taken by value because it is extended and returned.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes zeros(size_t n) { return Bytes(n, 0); }
// Low byte first: 0xBEEF becomes EF BE. u32 builds on it and so puts the low half first as well.
Bytes u16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes u32(uint32_t v) { return u16(static_cast<uint16_t>(v)) + u16(static_cast<uint16_t>(v >> 16)); }

struct GoldenCase {
    const char* name;
    std::function<void(CLmrSonar&)> command;
    uint8_t type;
    uint8_t destination;
    Bytes payload;   // from byte 8
};

class LmrSonarCommandGolden : public ::testing::Test, protected SimulatedSonar {
protected:
    void SetUp() override
    {
        // Software mode 3 lets the production commands out too.
        ASSERT_NO_FATAL_FAILURE(SimulatedSonar::start(SimulatedId, 28, 3, nullptr,
                                                      [](CLmrSonar& s) { s.setCommandTimings({0ms}); }));
    }

    void TearDown() override { stop(); }
};

TEST_F(LmrSonarCommandGolden, EveryMessageAsTheSonarReceivesIt)
{
    // The third pair has four different bytes, so a swapped byte order or swapped halves would
    // show. Its first value is larger than its second and is still expected unchanged.
    const std::vector<sector::GatePair> gates{{100, 900}, {120, 1000}, {0xABCD, 0x1234}};
    // Longer than the message can carry, to prove that the extra entries are dropped and not
    // written past the channel words.
    std::vector<uint8_t> inhibit(130, 0);
    inhibit[1] = 1;
    inhibit[125] = 0xFF;
    inhibit[127] = 1;   // beyond the 126 channels the message carries
    Bytes inhibitWords = zeros(2 * 126);
    // Any value other than 0 turns into a full 0xFFFF, be it 1 or 0xFF. Channel n takes bytes 2n
    // and 2n + 1, so channel 1 is at 2 and channel 125, the last one, at 250.
    inhibitWords[2] = inhibitWords[3] = 0xFF;
    inhibitWords[250] = inhibitWords[251] = 0xFF;

    // The leading length counts itself: 2 bytes for it, 2 for the switch entry and 22 entries of 6
    // bytes make 136. Each register takes two entries, 16 with the address and 17 with the value.
    const Bytes vdslProfile2 = u16(2 + 2 + 22 * 6) + u16(86) +
        u16(83) + u16(16) + u16(0x5B11) + u16(83) + u16(17) + u16(0x3801) +
        u16(83) + u16(16) + u16(0x5B12) + u16(83) + u16(17) + u16(0x3801) +
        u16(83) + u16(16) + u16(0x5B13) + u16(83) + u16(17) + u16(0x3801) +
        u16(83) + u16(16) + u16(0x5B14) + u16(83) + u16(17) + u16(0x3801) +
        u16(83) + u16(16) + u16(0x5B19) + u16(83) + u16(17) + u16(0x0201) +
        u16(83) + u16(16) + u16(0x5B1A) + u16(83) + u16(17) + u16(0xAA01) +
        u16(83) + u16(16) + u16(0x5B1B) + u16(83) + u16(17) + u16(0x0001) +
        u16(83) + u16(16) + u16(0x5B1C) + u16(83) + u16(17) + u16(0xE301) +
        u16(83) + u16(16) + u16(0x5B2F) + u16(83) + u16(17) + u16(0x2001) +
        u16(83) + u16(16) + u16(0x5B30) + u16(83) + u16(17) + u16(0x2001) +
        u16(83) + u16(16) + u16(0x5B10) + u16(83) + u16(17) + u16(0x0301);

    // Some payloads are less direct than their arguments. The velocimeter message carries its
    // second argument before the first. GPO write packs 1, 2 and 7 into 1 + 4 + 8 = 0x000D. The
    // gain 5000 takes two words and leaves 254 at 0, and the three gates leave 253 pairs at 0. The
    // inhibit words are sent twice. Lambdas that use gates or inhibit hold references, so both
    // must outlive this array.
    const GoldenCase cases[] = {
        {"flash LED", [](CLmrSonar& s) { s.BroadCastFlashLed(); }, 0xC7, 30, {}},
        {"DA board power off", [](CLmrSonar& s) { s.SetDABoardPowerOff(); }, 0xC8, 2, zeros(2)},
        {"velocimeter coefficients", [](CLmrSonar& s) { s.ProgramVelocimeterCoeffs(0x11223344, 0x55667788); }, 0x24, 2,
         u32(1) + u32(0) + u32(0x55667788) + u32(0x11223344) + zeros(128)},
        {"transmit drive GPI", [](CLmrSonar& s) { s.SendTxDriveGPI(0xBEEF); }, 0x33, 2, u16(0xBEEF) + u16(0)},
        {"GPO write", [](CLmrSonar& s) { s.SendGPOWriteCommand(1, 2, 7); }, 0x34, 2, u16(0x000D) + u16(0)},
        {"GPIO read", [](CLmrSonar& s) { s.SendGPIORead(); }, 0x35, 2, u32(0)},
        {"SAC phase filter", [](CLmrSonar& s) { s.SendSACPhaseFilterCoefficients(0x5A); }, 0x3F, 2, {0x5A, 0x00}},
        {"fixed firmware gain", [](CLmrSonar& s) { EXPECT_EQ(s.SetFixedFWGain(5000), 4096u); }, 0xF1, 2,
         u16(0) + u16(6) + u32(0xFFF00001) + u32(0x38900001) + zeros(4 * 254)},
        {"digitisation gates", [&](CLmrSonar& s) { EXPECT_EQ(s.SetDigitisationGates(gates.data(), gates.size()), 1u); },
         0x3A, 2, u16(0) + u16(100) + u16(900) + u16(120) + u16(1000) + u16(0xABCD) + u16(0x1234) + zeros(4 * 253)},
        {"channel inhibit", [&](CLmrSonar& s) { s.SetInhibitChannels(static_cast<uint16_t>(inhibit.size()), inhibit.data()); },
         0x27, 2, inhibitWords + inhibitWords + u32(0xFFFFFFFF) + zeros(2)},
        {"VDSL profile 2", [](CLmrSonar& s) { s.SetVDSLSetting(2); }, 0x32, 2, vdslProfile2},
    };

    for (const GoldenCase& c : cases) {
        // Done before the command runs, so that a message left from an earlier case cannot satisfy
        // this one.
        simulator->clearReceived();
        c.command(*sonar);
        // The sonar receives more than the commands under test (diagnostics
        // requests, table uploads, re-sent configuration on a slow machine),
        // so the command's own message is the one with its exact bytes; any
        // other message of its type is shown if it never comes.
        const Bytes expected = Bytes{c.type, sonar->linkVersion(), static_cast<uint8_t>(SimulatedId),
                                     static_cast<uint8_t>(SimulatedId >> 8), 0, 0, c.destination, 1} + c.payload;
        // The whole message has to match, header included: the id 0x2468 appears as 68 24 and the
        // link version is the one the sonar reports now. The wait ends as soon as the message
        // arrives; the 30 s are only the limit for a slow machine.
        const auto got = simulator->waitForMessage(
            [&](const sonarsim::ReceivedMessage& m) { return m.bytes == expected; }, 30s);
        if (!got) {
            // Reached only on failure. Messages of the right type and id are compared in two
            // parts, the 8 header bytes and the payload, so the output shows which part is off.
            const auto sameType = simulator->received(sonarsim::ofTypeAndId(c.type, SimulatedId));
            ADD_FAILURE() << c.name << ": no message with the expected " << expected.size() << " bytes; "
                          << sameType.size() << " of its type arrived";
            for (const auto& m : sameType) {
                // The size comes first because the ranges below need at least the 8 header bytes.
                // A wrong size ends the whole test, while the other mismatches let the next
                // command run.
                ASSERT_EQ(m.bytes.size(), expected.size()) << c.name;
                EXPECT_EQ(Bytes(m.bytes.begin(), m.bytes.begin() + 8), Bytes(expected.begin(), expected.begin() + 8))
                    << c.name;
                EXPECT_EQ(Bytes(m.bytes.begin() + 8, m.bytes.end()), c.payload) << c.name;
            }
        }
    }
}

} // namespace
} // namespace lmr::test
