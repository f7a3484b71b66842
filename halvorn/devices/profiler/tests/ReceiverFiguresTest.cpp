// The digital receiver's figures from its transmitter settings, as one table:
// the filter band and length, the sample rate from the clock divider (at
// least 16), the MAC taps (at most 512, the rate then derived again) and the
// MAC time; no rate at all for a MAC-block count of 0.
#include "devices/profiler/records/ReceiverFigures.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    sbp::TransmitterSettings tx;
    std::uint32_t mac1, mac2;
    int channel;
    std::uint32_t filterStart, filterEnd, sum, length;
    bool sampled;
    std::uint32_t wanted;   // d
    std::uint16_t divider;
    std::uint32_t rate, taps;
    const char* rateText;
    const char* timeText;
};

} // namespace

TEST(ProfilerReceiverFigures, FromTheTransmitterSettingsAndMacBlocks)
{
    const Case cases[] = {
        {"the worked example", {1'000'000, 10, 12, 1, 1}, 1, 0, 0, 50'000, 41'666, 33, 66, true, 1'230'915, 52,
         1'230'769, 81,
         "1230769 Hz", "65.8125 us"},
        {"the second channel's own blocks", {1'000'000, 10, 12, 1, 1}, 7, 1, 1, 50'000, 41'666, 33, 66, true,
         1'230'915, 52, 1'230'769, 81, "1230769 Hz", "65.8125 us"},
        {"the second channel without blocks of its own", {1'000'000, 10, 12, 1, 1}, 1, 0, 1, 50'000, 41'666, 33, 66,
         true, 1'230'915, 52, 1'230'769, 81, "1230769 Hz", "65.8125 us"},
        // The rate for 512 taps, 512 / 6600 us = 77,575.76 Hz, asks for a divider of 824.997, rounded up.
        {"more than 512 taps", {10'000, 10, 12, 1, 1}, 1, 0, 0, 500, 416, 33, 6'600, true, 77'576, 825, 77'575, 512, "77575 Hz",
         "6600.06 us"},
        // sqrt(255 x 10^8 / 15 us) = 41,231,056 Hz would want a divider of 2.
        {"a divider below 16", {2'000'000, 15, 15, 1, 1}, 255, 0, 0, 66'666, 66'666, 15, 15, true, 41'231'056, 16,
         4'000'000, 0,
         "4000000 Hz", "0 us"},
        {"no MAC blocks", {1'000'000, 10, 12, 1, 1}, 0, 0, 0, 50'000, 41'666, 33, 66, false, 0, 0, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sbp::ReceiverFigures f = sbp::receiverFigures(c.tx, c.mac1, c.mac2, c.channel);
        EXPECT_EQ(f.filterStart, c.filterStart);
        EXPECT_EQ(f.filterEnd, c.filterEnd);
        EXPECT_EQ(f.frequencySum, c.sum);
        EXPECT_EQ(f.filterLength, c.length);
        ASSERT_EQ(f.sampling.has_value(), c.sampled);
        if (!c.sampled)
            continue;
        EXPECT_EQ(f.sampling->wantedRate, c.wanted);
        EXPECT_EQ(f.sampling->divider, c.divider);
        EXPECT_EQ(f.sampling->sampleRate, c.rate);
        EXPECT_EQ(f.sampling->taps, c.taps);
        EXPECT_EQ(f.sampling->sampleRateText(), c.rateText);
        EXPECT_EQ(f.sampling->macTimeText(), c.timeText);
    }
}
