// The sum and peak of a line's samples against a plain loop, for the lengths
// where the sixteen-byte steps and the tail meet, with the peak placed in the
// tail, in the last full step and at the very start.
#include "devices/mechanical/scan/SampleStatistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

TEST(SampleStatistics, EqualsAPlainLoopAtEveryLengthAndPeakPlace)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 200);
    for (std::size_t length : {0u, 1u, 2u, 15u, 16u, 17u, 31u, 32u, 33u, 395u, 400u, 2000u, 65535u}) {
        for (std::size_t peakAt : {std::size_t(0), length / 2, length > 0 ? length - 1 : 0}) {
            std::vector<std::uint8_t> samples(length);
            for (auto& s : samples)
                s = static_cast<std::uint8_t>(byte(random));
            if (length > 0)
                samples[peakAt] = 255;
            const mechsonar::SampleStatistics got = mechsonar::sampleStatistics(samples.data(), samples.size());
            const std::uint32_t sum = std::accumulate(samples.begin(), samples.end(), 0u);
            const std::uint8_t peak = length ? *std::max_element(samples.begin(), samples.end()) : 0;
            EXPECT_EQ(got.sum, sum) << "length " << length << ", peak at " << peakAt;
            EXPECT_EQ(got.peak, peak) << "length " << length << ", peak at " << peakAt;
        }
    }
    // Every sample at its largest: the sum of the longest line still fits.
    const std::vector<std::uint8_t> full(65535, 255);
    EXPECT_EQ(mechsonar::sampleStatistics(full.data(), full.size()).sum, 65535u * 255u);
}

} // namespace
