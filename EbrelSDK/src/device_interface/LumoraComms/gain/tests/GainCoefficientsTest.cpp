// The gain coefficients object: inputs, change flag, transfer state, fixed
// gain tables, boost preview, and its use from two threads.
#include "PackedTableReader.h"
#include "config/LmrPingConfig.h"
#include "gain/GainCoefficients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

namespace lmr::test {
namespace {

// Drives one GainCoefficients object the way a host and an upload worker do: setters and ping
// configurations change the inputs, TakeChanged reports and clears a pending change, ComputeCurves
// rebuilds the tables, and PackedTable copies them out. The change flag and the transfer state are
// shared by these calls, so many tests are ordered step lists in which a row depends on the rows
// before it. The last test runs setters and computation on two threads at once. This helper builds
// a configuration holding just the three words the gain object is tested against.
LmrPingConfig PingConfig(uint16_t speedOfSoundX10, uint16_t endRange, uint16_t txLengthWord)
{
    LmrPingConfig config;
    config.setU16(LmrPingConfig::SpeedOfSound, speedOfSoundX10);
    config.setU16(LmrPingConfig::EndRange, endRange);
    config.setU16(LmrPingConfig::TxLengthWord, txLengthWord);
    return config;
}

TEST(GainCoefficients, Defaults)
{
    const GainCoefficients gain;
    EXPECT_EQ(gain.GetSpreading(), 20.0);
    EXPECT_EQ(gain.GetAbsorption(), 90.0);
    EXPECT_EQ(gain.GetBoost1(), 6.0);
    EXPECT_EQ(gain.GetBoost2(), 12.0);
    EXPECT_EQ(gain.GetBoost3(), 30.0);
    EXPECT_EQ(gain.GetClamp(), 95.0);
    EXPECT_EQ(gain.GetSpeedOfSound(), 15000);
    EXPECT_EQ(gain.GetEndRange(), 0);
    EXPECT_EQ(gain.GetTXLength(), 0);
    EXPECT_EQ(gain.GetState(), GainTransferIdle);
    EXPECT_EQ(gain.PackedTableSize(), 4096u);
    PackedGainTable table;
    // Stages are 0 to 2, so 3 is the first index that has to be refused.
    EXPECT_FALSE(gain.PackedTable(3, table));
}

TEST(GainCoefficients, PingConfigurationPatchesOnlyRealChanges)
{
    struct Step {
        uint16_t speedOfSound, endRange, txLength;
        bool changed;
    };
    // One object lives through all rows, so each row is compared with the last accepted values and
    // not with the defaults. The first row counts as a change although 15000 is already the
    // default speed, because the end range goes from 0 to 2000.
    const Step steps[] = {
        {15000, 2000, 0x20, true},
        {15000, 2000, 0x20, false},   // same again
        {0, 2500, 0x20, false},       // no speed of sound: ignored
        {15000, 0, 0x20, false},      // no end range: ignored
        {14900, 2000, 0x20, true},
        {14900, 2400, 0x20, true},
        {14900, 2400, 0x1020, true},  // the whole word counts, bit 12 too
    };
    GainCoefficients gain;
    for (const auto& s : steps) {
        SCOPED_TRACE(::testing::Message() << s.speedOfSound << " " << s.endRange << " " << s.txLength);
        gain.PatchPingConfig(PingConfig(s.speedOfSound, s.endRange, s.txLength));
        // TakeChanged also clears the flag, so a row sees just its own effect.
        EXPECT_EQ(gain.TakeChanged(), s.changed);
    }
    EXPECT_EQ(gain.GetSpeedOfSound(), 14900);
    EXPECT_EQ(gain.GetEndRange(), 2400);
    EXPECT_EQ(gain.GetTXLength(), 0x1020);
}

TEST(GainCoefficients, InputsMarkChangesOnlyWhenTheyDiffer)
{
    // The stored check returns a constant true for inputs that have no getter, such as the percent
    // and the transfer request.
    struct Case {
        const char* name;
        std::function<void(GainCoefficients&)> sameAsDefault;
        std::function<void(GainCoefficients&)> different;
        std::function<bool(const GainCoefficients&)> stored;
    };
    const Case cases[] = {
        // Its effect on the curves is checked below.
        {"percent", [](auto& g) { g.SetPercentGain(0.0); }, [](auto& g) { g.SetPercentGain(40.0); },
         [](const auto&) { return true; }},
        {"boost", [](auto& g) { g.SetBoost(6, 12, 30); }, [](auto& g) { g.SetBoost(6, 12, 31); },
         [](const auto& g) { return g.GetBoost1() == 6 && g.GetBoost2() == 12 && g.GetBoost3() == 31; }},
        {"clamp", [](auto& g) { g.SetClamp(95.0); }, [](auto& g) { g.SetClamp(90.0); },
         [](const auto& g) { return g.GetClamp() == 90.0; }},
        {"transfer request", [](auto&) {}, [](auto& g) { g.RequestTransfer(); }, [](const auto&) { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per case keeps a change made by one setter from hiding a missing flag in
        // another.
        GainCoefficients gain;
        c.sameAsDefault(gain);
        EXPECT_FALSE(gain.TakeChanged());
        c.different(gain);
        EXPECT_TRUE(c.stored(gain));
        EXPECT_TRUE(gain.TakeChanged());
        // The second call has to be false: a change is handed out once, otherwise the same tables
        // would be requested again on the next poll.
        EXPECT_FALSE(gain.TakeChanged());
    }
}

TEST(GainCoefficients, PercentGainChangesTheCurves)
{
    GainCoefficients gain;
    gain.PatchPingConfig(PingConfig(15000, 1000, 0));
    ASSERT_TRUE(gain.ComputeCurves(720000, 1, false));
    PackedGainTable low;
    ASSERT_TRUE(gain.PackedTable(GainStageDigital, low));
    // The first table was copied out before this call, so recomputing cannot alter it and the two
    // can be compared.
    gain.SetPercentGain(100);
    ASSERT_TRUE(gain.ComputeCurves(720000, 1, false));
    PackedGainTable high;
    ASSERT_TRUE(gain.PackedTable(GainStageDigital, high));
    EXPECT_NE(low, high);
}

TEST(GainCoefficients, TransferStateFollowsUploadAndToggle)
{
    enum Op { Take, Set, Toggle, Request };
    struct Step {
        Op op;
        uint32_t argument;
        uint32_t state;
    };
    // RequestTransfer on its own leaves the state alone and just raises the change flag; the
    // following Take moves the state to Requested. That is why Complete survives the late Request
    // row and ends with the Take after it. A toggle matters when its value differs from the last
    // one noted, and it returns the state to Idle from Complete alone.
    const Step steps[] = {
        {Take, 0, GainTransferIdle},        // nothing changed: no request
        {Request, 0, GainTransferIdle},
        {Take, 0, GainTransferRequested},
        {Set, 2, GainTransferSending},
        {Set, 3, GainTransferComplete},
        {Set, 0, GainTransferComplete},     // complete holds
        {Set, 1, GainTransferComplete},
        {Toggle, 1, GainTransferComplete},  // the first toggle is only noted
        {Toggle, 1, GainTransferComplete},  // unchanged toggle
        {Toggle, 0, GainTransferIdle},      // the sonar loaded the tables
        {Set, 2, GainTransferSending},
        {Toggle, 1, GainTransferSending},   // only a complete upload returns to idle
        {Set, 3, GainTransferComplete},
        {Request, 0, GainTransferComplete},
        {Take, 0, GainTransferRequested},   // a new change asks again
    };
    GainCoefficients gain;
    for (const auto& s : steps) {
        switch (s.op) {
        // The returned flag is ignored here; the call is made for its effect on the transfer
        // state.
        case Take: gain.TakeChanged(); break;
        case Set: gain.SetState(s.argument); break;
        case Toggle: gain.OnStatusToggle(static_cast<uint8_t>(s.argument)); break;
        case Request: gain.RequestTransfer(); break;
        }
        // The loop variable is a reference into the array, so subtracting the array start gives
        // the row index.
        EXPECT_EQ(gain.GetState(), s.state) << "after step " << (&s - steps);
    }
}

TEST(GainCoefficients, FixedGainGivesFlatTables)
{
    struct Case {
        double total, base;
        double tvg, amplifier;   // split between the stages
    };
    // The time-varied stage takes the gain first, within 1 to 47.7 dB, and the amplifier gets the
    // remainder, held to -4.6 to 15.299 dB. For 60 dB that is 47.7 and 60 - 47.7 = 12.3; for -10
    // dB it is 1 and -11, which is held at -4.6.
    const Case cases[] = {
        {30.0, 0.0, 30.0, 0.0},
        {60.0, 2.0, 47.7, 12.3},
        {80.0, 0.0, 47.7, 15.299},
        {-10.0, 0.0, 1.0, -4.6},
        {0.5, 2.0, 1.0, -0.5},
    };
    const TgcGainCodec tvg;
    const VmagGainCodec amplifier;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        GainCoefficients gain;
        EXPECT_TRUE(gain.SetFixedGain(c.total, c.base));
        EXPECT_TRUE(gain.TakeChanged());
        std::vector<GainTableEntry> entries[GainStageCount];
        for (uint32_t stage = 0; stage < GainStageCount; ++stage) {
            PackedGainTable packed;
            ASSERT_TRUE(gain.PackedTable(stage, packed));
            entries[stage] = UnpackEntries(packed);
            ASSERT_EQ(entries[stage].size(), 2u);
            // A flat table is a single one-sample run followed by the zero end entry; the code
            // reached by the run stays in force for all later samples.
            EXPECT_EQ(entries[stage][0].count, 1);
            EXPECT_EQ(entries[stage][1].value, 0);
            EXPECT_EQ(entries[stage][1].count, 0);
        }
        EXPECT_EQ(entries[GainStageDigital][0].value, 1024);   // unity
        // The time-varied code is rounded, the amplifier code truncated.
        const double tvgCode = entries[GainStageTvg][0].value;
        // This codec is linear in dB, so the distance between codes 0 and 1, about 0.0167 dB,
        // holds over the whole scale and half of it bounds the rounding error.
        const double tvgStep = tvg.Decode(1) - tvg.Decode(0);
        EXPECT_LE(std::fabs(tvg.Decode(tvgCode) - c.tvg), tvgStep / 2 + 1e-9);
        const double ampCode = entries[GainStageAmplifier][0].value;
        const double expectedAmp = Representable(amplifier, c.amplifier);
        EXPECT_LE(amplifier.Decode(ampCode), expectedAmp + 1e-9);
        // Truncation means the stored code lies at or below the wanted gain while the next code
        // lies above it. At 4095 there is no next code, so the upper half of the check is left
        // out; the 15.299 dB case ends there.
        if (ampCode < 4095) {
            EXPECT_GT(amplifier.Decode(ampCode + 1), expectedAmp);
        }
    }
}

TEST(GainCoefficients, BoostPreview)
{
    struct Case {
        double b1, b2, b3;
        int32_t t;
        double percent;
        double gain, ceiling;
    };
    // The ceiling runs linearly from b3 at t = 4 to b2 at t = 16, and the gain goes from b1 to the
    // ceiling by percent. With 6, 12, 30 and t = 10 the ceiling is 30 - 18 * 6 / 12 = 21, and 100
    // percent gives the same 21.
    const Case cases[] = {
        {6, 12, 30, 16, 50, 9, 12},
        {6, 12, 30, 20, 50, 9, 12},    // a full line table or more: b2
        {6, 12, 30, 4, 50, 18, 30},    // the shortest range: b3
        {6, 12, 30, 10, 100, 21, 21},
        {6, 12, 30, 13, 0, 6, 17},     // b2' = 16.5 rounds up
        {15, 21, 39, 8, 25, 20, 33},   // b2' = 33; 15 + 18 / 4 = 19.5 rounds up
    };
    GainCoefficients gain;
    for (const auto& c : cases) {
        // No case expects a negative result, so -1 left in either variable shows an output that
        // was not written.
        double gainOut = -1, ceilingOut = -1;
        gain.PreviewBoost(c.b1, c.b2, c.b3, c.t, c.percent, &gainOut, &ceilingOut);
        EXPECT_EQ(gainOut, c.gain) << c.t << " " << c.percent;
        EXPECT_EQ(ceilingOut, c.ceiling) << c.t << " " << c.percent;
    }
    gain.PreviewBoost(6, 12, 30, 4, 50, nullptr, nullptr);   // outputs are optional
    EXPECT_EQ(gain.GetBoost3(), 30.0);
    EXPECT_FALSE(gain.TakeChanged());   // a preview changes nothing
}

TEST(GainCoefficients, InputsChangeWhileTheWorkerComputes)
{
    GainCoefficients gain;
    constexpr int Rounds = 12;
    // The host thread rewrites inputs while the main thread computes and copies tables. Speed and
    // end range differ on every pass, so each patch is a real change, and the toggle value flips
    // each time.
    std::thread host([&gain] {
        for (int i = 0; i < 200; ++i) {
            gain.SetPercentGain(i % 101);
            gain.SetBoost(6, 12 + i % 5, 30);
            gain.PatchPingConfig(PingConfig(static_cast<uint16_t>(14500 + i), static_cast<uint16_t>(500 + i), 0));
            gain.OnStatusToggle(static_cast<uint8_t>(i & 1));
        }
    });
    for (int round = 0; round < Rounds; ++round) {
        gain.TakeChanged();
        gain.SetState(GainTransferSending);
        // Rounds alternate between 720 kHz in clock mode 1 and 1.2 MHz in clock mode 2, so
        // successive tables differ.
        ASSERT_TRUE(gain.ComputeCurves(round % 2 ? 1200000 : 720000, 1 + round % 2, false));
        for (uint32_t stage = 0; stage < GainStageCount; ++stage) {
            PackedGainTable packed;
            ASSERT_TRUE(gain.PackedTable(stage, packed));
            const auto entries = UnpackEntries(packed);
            ASSERT_FALSE(entries.empty());
            // The end entry closes a table, so finding it last shows that the copy was not cut
            // short by a concurrent update.
            EXPECT_EQ(entries.back().count, 0);   // whole tables only
            EXPECT_EQ(entries.back().value, 0);
        }
        gain.SetState(GainTransferComplete);
    }
    // Joining first makes the final read definite: the last pass had i = 199, which leaves 14699.
    host.join();
    EXPECT_EQ(gain.GetSpeedOfSound(), 14500 + 199);
}

} // namespace
} // namespace lmr::test
