#include "strategies/DetectionRecord.h"
#include "strategies/SaturationIndication.h"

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

TEST(NonSaturationPoint, AnEmptyPositionNeverSaturates)
{
    const CCalculateNonSaturationPoint point(200.0, 0, 0.5, 40, 0.02, 20);
    EXPECT_TRUE(std::isinf(point.Calculate(0.0)));
    const CIntensitySaturationDetector detector(&point);
    bool saturated = true;
    EXPECT_EQ(detector.Detect(0.0, 0xFFFF, saturated), 1);
    EXPECT_FALSE(saturated);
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
