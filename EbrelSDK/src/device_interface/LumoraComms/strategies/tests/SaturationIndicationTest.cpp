#include "strategies/DetectionRecord.h"
#include "strategies/SaturationIndication.h"
#include "wire/ByteOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace lmr {
namespace {

TEST(NonSaturationPoint, FollowsRangeAndGainRange)
{
    // Reference levels evaluated separately from the formula (source term
    // 200 dB, 0.5 dB per gain code, gain code 40, 0.02 m per sample,
    // spreading 20).
    struct Case {
        uint16_t gainWord;
        double position;
        double level;
    };
    const Case cases[] = {
        {0x0000, 800, 20.628212417116053}, {0x0000, 8000, 63.14821241711605},
        {0x4000, 800, 15.226612417116055}, {0x4000, 8000, 57.746612417116054},
        {0x8000, 800, 9.782912417116055},  {0x8000, 8000, 52.30291241711605},
        {0xC000, 800, 4.010812417116057},  {0xC000, 8000, 46.53081241711605},
    };
    for (const auto& c : cases) {
        const CCalculateNonSaturationPoint point(200.0, static_cast<uint16_t>(c.gainWord | 0x0123), 0.5, 40, 0.02,
                                                 20);
        EXPECT_NEAR(point.Calculate(c.position), c.level, 1e-9) << std::hex << c.gainWord << " " << c.position;
    }
}

TEST(NonSaturationPoint, TheSonarsParametersGiveTheSameLevel)
{
    DetectionParameters p;   // the defaults: 222 dB, 0.0178 dB per code, code 1024
    p.rangeUnit = 0.0075;
    // 10 log 96 - 1.5 + 20 log 1.25 - 222 + 2 (70 R / 1000) + 198.885 - (1024 x 0.0178 - 9.1611), R = 0.75 m
    EXPECT_NEAR(CCalculateNonSaturationPoint(p).Calculate(800), -11.8152, 1e-3);
    p = {200.0, 0xC123, 0.5, 40, 0.02, 20};
    EXPECT_EQ(CCalculateNonSaturationPoint(p).Calculate(8000),
              CCalculateNonSaturationPoint(200.0, 0xC123, 0.5, 40, 0.02, 20).Calculate(8000));
}

TEST(NonSaturationPoint, NoRangeNeverSaturates)
{
    // Without a range the spreading term would be -infinity and flag every
    // detection: neither an empty entry nor a sonar without a range unit
    // (no sample rate yet) has a saturation level.
    const struct {
        const char* name;
        double position;
        double rangeUnit;
    } cases[] = {
        {"no detection", 0.0, 0.02},
        {"no range unit", 800.0, 0.0},
    };
    for (const auto& c : cases) {
        const CCalculateNonSaturationPoint point(200.0, 0, 0.5, 40, c.rangeUnit, 20);
        EXPECT_TRUE(std::isinf(point.Calculate(c.position))) << c.name;
        const CIntensitySaturationDetector detector(&point);
        bool saturated = true;
        EXPECT_EQ(detector.Detect(c.position, 0xFFFF, saturated), 1) << c.name;
        EXPECT_FALSE(saturated) << c.name;
    }
}

TEST(SaturationDetector, IntensityLevels)
{
    EXPECT_DOUBLE_EQ(CIntensitySaturationDetector::intensityLevel(0), -90.0);
    EXPECT_DOUBLE_EQ(CIntensitySaturationDetector::intensityLevel(1), -84.0);
    EXPECT_NEAR(CIntensitySaturationDetector::intensityLevel(2), -77.97940008672037, 1e-12);
    EXPECT_NEAR(CIntensitySaturationDetector::intensityLevel(1000), -24.0, 1e-12);
}

class FixedLevel : public ICalculateNonSaturationPoint {
public:
    explicit FixedLevel(double level) : m_level(level) {}
    double Calculate(double) const override { return m_level; }

private:
    double m_level;
};

TEST(SaturationIndication, FlagsEveryEntryAboveTheLevel)
{
    // -30 dB is an intensity of 10^(54/20) = 501.2.
    const FixedLevel level(-30.0);
    const CIntensitySaturationDetector detector(&level);
    CIntensitySaturationIndicationStrategy strategy(&detector);
    const uint16_t before[] = {0, 1, 400, 501, 502, 600, 0xFFFF};
    const uint16_t after[] = {0, 1, 400, 501, 0xFFFF, 0xFFFF, 0xFFFF};
    const int n = static_cast<int>(std::size(before));
    std::vector<uint8_t> record(DetectionEntries::FirstEntryOffset + DetectionEntries::EntrySize * n, 0);
    DetectionEntries entries(record.data(), record.size(), n);
    for (int i = 0; i < n; ++i)
        entries.setIntensity(i, before[i]);
    // A count beyond the record is cut to the entries that are there.
    EXPECT_TRUE(strategy.Apply(record.data(), record.size(), n + 100));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(entries.intensity(i), after[i]) << "entry " << i;
}

TEST(SaturationIndication, FlagsOnlyDetectionsAboveTheirRangesLevel)
{
    // Levels at 0.75 m and 1.5 m are about -11.8 and -10.9 dB (intensities
    // near 1400): 300 stays, 60000 is saturated, empty entries keep theirs.
    DetectionParameters p;
    p.rangeUnit = 0.0075;
    const CCalculateNonSaturationPoint point(p);
    const CIntensitySaturationDetector detector(&point);
    CIntensitySaturationIndicationStrategy strategy(&detector);
    const uint32_t positions[] = {0, 800, 0, 1600, 0};
    const uint16_t before[] = {0, 300, 0, 60000, 60000};
    const uint16_t after[] = {0, 300, 0, 0xFFFF, 60000};
    const int n = static_cast<int>(std::size(positions));
    std::vector<uint8_t> record(DetectionEntries::FirstEntryOffset + DetectionEntries::EntrySize * n, 0);
    DetectionEntries entries(record.data(), record.size(), n);
    for (int i = 0; i < n; ++i) {
        writeU32(record.data() + DetectionEntries::FirstEntryOffset + DetectionEntries::EntrySize * i, 0,
                 positions[i]);
        entries.setIntensity(i, before[i]);
    }
    EXPECT_TRUE(strategy.Apply(record.data(), record.size(), n));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(entries.intensity(i), after[i]) << "entry " << i;
}

class RefusingDetector : public IIntensitySaturationDetector {
public:
    int Detect(double position, uint16_t, bool& saturated) const override
    {
        saturated = true;
        return position < 2.0 ? 1 : 0;
    }
};

TEST(SaturationIndication, StopsAtTheFirstEntryTheDetectorCannotTest)
{
    const RefusingDetector detector;
    CIntensitySaturationIndicationStrategy strategy(&detector);
    std::vector<uint8_t> record(DetectionEntries::FirstEntryOffset + DetectionEntries::EntrySize * 4, 0);
    for (int i = 0; i < 4; ++i)
        record[DetectionEntries::FirstEntryOffset + DetectionEntries::EntrySize * i] = static_cast<uint8_t>(i);
    EXPECT_FALSE(strategy.Apply(record.data(), record.size(), 4));
    const DetectionEntries entries(record.data(), record.size(), 4);
    EXPECT_EQ(entries.intensity(0), 0xFFFF);
    EXPECT_EQ(entries.intensity(1), 0xFFFF);
    EXPECT_EQ(entries.intensity(2), 0);
    EXPECT_EQ(entries.intensity(3), 0);
}

} // namespace
} // namespace lmr
