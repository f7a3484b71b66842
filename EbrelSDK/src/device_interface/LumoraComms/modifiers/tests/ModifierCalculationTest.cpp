// The modifier calculation against the values of reference/modifiers.py,
// an independent evaluation of the same geometry.
#include "ModifierReference.h"

#include "geometry/LumoraModifierVars.h"
#include "head/LmrHeadParameters.h"
#include "modifiers/LumoraModifiers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace lmr::test {
namespace {

const ModifierReference& reference()
{
    static const ModifierReference r(MODIFIER_REFERENCE);
    return r;
}

ModifierHead smallHead()
{
    ModifierHead h;
    h.beams = 16;
    h.channels = 8;
    h.pitch = 0.03;
    h.carrier = 400000.0;
    h.sampleRate = 200000.0;
    h.zoneCount = 3;
    h.flashSets = 2;
    h.flashBase = 0x800000;
    h.flashStride = 0x20000;
    h.firstSpeedOfSound = 1496.0;
    return h;
}

CLumoraModifierVars setWithAngles(const std::vector<double>& angles)
{
    CLumoraModifierVars set;
    set.spacingMode = 0;
    set.resizeRow(0, static_cast<int>(angles.size()));
    set.table[0] = angles;
    return set;
}

TEST(ModifierCalculation, SmallHeadMatchesTheReference)
{
    ASSERT_TRUE(reference().loaded());
    CLumoraModifiers modifiers;
    modifiers.setHead(smallHead());
    CLumoraModifierVars set = setWithAngles(reference().numbers("angles"));
    ASSERT_TRUE(modifiers.Calculate(set, 0));

    const auto starts = reference().numbers("zonestarts");
    const auto focus = reference().numbers("focus");
    ASSERT_EQ(modifiers.zoneCount(), 3);
    ASSERT_EQ(starts.size(), 3u);
    for (int z = 0; z < 3; ++z) {
        EXPECT_EQ(modifiers.zoneStart(z), starts[z]) << "zone " << z;
        EXPECT_DOUBLE_EQ(modifiers.focusRange(z), focus[z]) << "zone " << z;
    }

    const auto& image = modifiers.uploadImage();
    ASSERT_EQ(image.size(), CLumoraModifiers::UploadImageSize);
    const auto packed = ModifierReference::bytes(reference().words("image").at(0));
    const auto delays = ModifierReference::bytes(reference().words("delays").at(0));
    ASSERT_EQ(packed.size(), modifiers.packedImageLength());
    EXPECT_TRUE(std::equal(packed.begin(), packed.end(), image.begin())) << "zone table and coefficients";
    EXPECT_TRUE(std::equal(delays.begin(), delays.end(), image.begin() + CLumoraModifiers::ZoneDelaysOffset))
        << "zone delays";
    EXPECT_TRUE(std::all_of(image.begin() + packed.size(), image.begin() + CLumoraModifiers::ZoneDelaysOffset,
                            [](uint8_t b) { return b == 0; }));
}

TEST(ModifierCalculation, SmallHeadFlashSetsMatchTheReference)
{
    CLumoraModifiers modifiers;
    modifiers.setHead(smallHead());
    CLumoraModifierVars set = setWithAngles(reference().numbers("angles"));
    ASSERT_TRUE(modifiers.CalculateFlashSets(set, 0));
    const auto lines = reference().linesStarting("flash");
    ASSERT_EQ(lines.size(), 2u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const ModifierSet& s = modifiers.flashSets()[i];
        EXPECT_EQ(s.address, 0x800000u + 0x20000u * i);
        EXPECT_EQ(s.data, ModifierReference::bytes(lines[i].at(2))) << "set " << i;
    }
    EXPECT_TRUE(modifiers.flashSets()[2].data.empty());
    EXPECT_DOUBLE_EQ(set.speedOfSound, 1499.2);
    EXPECT_EQ(set.speedOfSound10, 14992);
}

// Position of an entry's 16-bit word in the packed image of a head.
size_t entryOffset(int beams, int channels, int zone, int channel, int beam, bool imaginary)
{
    const int beamPosition = beam < beams / 2 ? beams / 2 - 1 - beam : beam;
    const size_t beamBytes = static_cast<size_t>(channels) * 4;
    return beamBytes + static_cast<size_t>(zone) * beams * beamBytes + beamPosition * beamBytes +
           (imaginary ? beamBytes / 2 : 0) + static_cast<size_t>(channel / 2) * 4 + (channel % 2 ? 0 : 2);
}

TEST(ModifierCalculation, EarlyHeadImageLayoutAndSpotValues)
{
    LmrHeadParameters params;
    ASSERT_EQ(params.configure(3), 1);
    CLumoraModifiers modifiers;
    modifiers.setHead(ModifierHead::from(params));
    CLumoraModifierVars set;
    set.resizeRow(0, 256);
    set.startAngle[0] = -65.0 * M_PI / 180.0;
    set.endAngle[0] = 65.0 * M_PI / 180.0;
    computeRowAngles(set, 0, 3);
    ASSERT_TRUE(modifiers.Calculate(set, 0));
    ASSERT_EQ(modifiers.zoneCount(), 21);
    EXPECT_EQ(modifiers.packedImageLength(), 2064768u);

    const auto starts = reference().numbers("early zonestarts");
    const auto focus = reference().numbers("early focus");
    ASSERT_EQ(starts.size(), 21u);
    for (int z = 0; z < 21; ++z) {
        EXPECT_EQ(modifiers.zoneStart(z), starts[z]) << "zone " << z;
        EXPECT_NEAR(modifiers.focusRange(z), focus[z], 1e-12 * focus[z]) << "zone " << z;
    }

    const auto& image = modifiers.uploadImage();
    auto word = [&](size_t at) { return (image[at] << 8) | image[at + 1]; };
    // Zone table: the next zone's start sample, 0xFFFF for the last zone, then zeros.
    for (int k = 0; k < 96; ++k) {
        const uint32_t expected = k < 20 ? static_cast<uint32_t>(starts[k + 1]) : k == 20 ? 0xFFFFu : 0u;
        EXPECT_EQ(static_cast<uint32_t>(word(4 * k) << 16 | word(4 * k + 2)), expected) << "zone word " << k;
    }
    for (const auto& e : reference().linesStarting("early entry")) {
        const int z = std::stoi(e[0]), i = std::stoi(e[1]), k = std::stoi(e[2]);
        EXPECT_EQ(word(entryOffset(256, 96, z, i, k, false)), std::stoi(e[3])) << "P " << z << " " << i << " " << k;
        EXPECT_EQ(word(entryOffset(256, 96, z, i, k, true)), std::stoi(e[4])) << "Q " << z << " " << i << " " << k;
    }
    const auto delays = ModifierReference::bytes(reference().words("early delays").at(0));
    EXPECT_TRUE(std::equal(delays.begin(), delays.end(), image.begin() + CLumoraModifiers::ZoneDelaysOffset));
    EXPECT_TRUE(std::all_of(image.begin() + 2064768, image.begin() + CLumoraModifiers::ZoneDelaysOffset,
                            [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(image.begin() + CLumoraModifiers::ZoneDelaysOffset + 21 * 256, image.end(),
                            [](uint8_t b) { return b == 0; }));
}

TEST(ModifierCalculation, RefusesWhatItCannotCalculate)
{
    CLumoraModifiers modifiers;
    modifiers.setHead(smallHead());
    CLumoraModifierVars noTable;
    EXPECT_FALSE(modifiers.Calculate(noTable, 0));
    EXPECT_FALSE(modifiers.CalculateFlashSets(noTable, 0));

    // A head whose zones would overrun the upload image's delay area.
    LmrHeadParameters newer;
    ASSERT_EQ(newer.configure(30), 1);
    modifiers.setHead(ModifierHead::from(newer));
    CLumoraModifierVars set;
    set.resizeRow(0, newer.beams());
    set.startAngle[0] = -1.0;
    set.endAngle[0] = 1.0;
    computeRowAngles(set, 0, 30);
    EXPECT_FALSE(modifiers.Calculate(set, 0));
    EXPECT_LE(modifiers.zoneCount(), CLumoraModifiers::MaxZones);

    // Unreadable weight files end the calculation.
    modifiers.setHead(smallHead());
    CLumoraModifierVars small = setWithAngles(reference().numbers("angles"));
    modifiers.SetFiles(true, "/nonexistent/weights.txt", "/nonexistent/factors.txt");
    EXPECT_FALSE(modifiers.Calculate(small, 0));
}

} // namespace
} // namespace lmr::test

namespace lmr::test {
namespace {

int signed15(uint16_t v)
{
    const int x = v & 0x7FFF;
    return (x & 0x4000) ? x - 0x8000 : x;
}

TEST(ModifierCalculation, FileFactorsApplyToEveryBeamOfTheirChannelAndWeightsToTheirBeam)
{
    const std::string folder = ::testing::TempDir();
    const std::string weights = folder + "/modifier-weights.txt";
    const std::string factors = folder + "/modifier-factors.txt";
    {
        std::ofstream w(weights);
        for (int k = 0; k < 16; ++k)
            w << (k == 5 ? "0.5" : "1.0") << "\n";
        std::ofstream f(factors);
        for (int i = 0; i < 8; ++i)
            f << (i == 3 ? "0.0,1.0" : "not a pair") << "\n";
    }
    CLumoraModifiers modifiers;
    modifiers.setHead(smallHead());
    CLumoraModifierVars set = setWithAngles(reference().numbers("angles"));
    modifiers.PrepareFactors(set, 0);
    std::vector<CoefficientEntry> plain(16 * 8), filed(16 * 8);
    ASSERT_TRUE(modifiers.ComputeCoefficients(plain.data(), set, 3.0, 0));
    modifiers.SetFiles(true, weights, factors);
    ASSERT_TRUE(modifiers.ComputeCoefficients(filed.data(), set, 3.0, 0));
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 16; ++k) {
            const CoefficientEntry& p = plain[i * 16 + k];
            const CoefficientEntry& f = filed[i * 16 + k];
            if (i == 3 && k != 5) {
                // (0, 1) turns the coefficient a quarter turn.
                EXPECT_EQ(f.q, p.p) << "channel 3 beam " << k;
                EXPECT_EQ(f.p, (-signed15(p.q)) & 0x7FFF) << "channel 3 beam " << k;
            } else if (k == 5 && i != 3) {
                EXPECT_NEAR(signed15(f.p), signed15(p.p) / 2.0, 1.0) << "channel " << i;
                EXPECT_NEAR(signed15(f.q), signed15(p.q) / 2.0, 1.0) << "channel " << i;
            } else if (k != 5) {
                EXPECT_EQ(f.p, p.p);
                EXPECT_EQ(f.q, p.q);
            }
        }
    }
    std::remove(weights.c_str());
    std::remove(factors.c_str());
}

} // namespace
} // namespace lmr::test
