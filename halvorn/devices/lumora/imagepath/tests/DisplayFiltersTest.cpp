/*
 * Checks the display filters against hand-worked pixel values and against slow per-pixel reference
 * operations. The first tests feed uniform frames through DisplayFilters and look at one pixel,
 * covering the choice of level and the restart after a geometry change. The later ones compare
 * whole images, first with random frames and then with all combinations of input bytes, so a
 * rounding difference of one grey level is enough to fail. Each filter object carries state from
 * ping to ping, so a fresh one is made wherever a new sequence starts.
 */
#include "devices/lumora/imagepath/DisplayFilters.h"
#include "TestFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace lumora {
namespace {

using testing::makeFrame;

// The levels are switched on here, so the case with the filters off has to build its levels by
// hand.
DisplayFilterLevels levels(int averaging, int movement, int persistence)
{
    DisplayFilterLevels l;
    l.on = true;
    l.averaging = averaging;
    l.movement = movement;
    l.persistence = persistence;
    return l;
}

// One sequence of uniform frames and the first pixel expected in each filter image after the last
// of them. An expected 0 also stands for an image that was never filled.
struct PingCase {
    const char* name;
    DisplayFilterLevels levels;
    std::vector<std::uint8_t> pings;   // every pixel of each frame
    std::uint8_t averaging, movement, persistence;
};

TEST(DisplayFiltersTest, OnlyTheFirstNonZeroLevelIsComputed)
{
    // The expected values follow from the weights: averaging 1 gives the new frame 0.8, so 100 x
    // 0.2 + 200 x 0.8 = 180, and movement 1 takes 200 to 180 and then to 162.
    const PingCase cases[] = {
        // 100, then 200: 100 x 0.99 + 200 x 0.01 = 101, a 1 % step per ping.
        {"averaging 4", levels(4, 0, 0), {100, 200}, 101, 0, 0},
        {"averaging 1", levels(1, 0, 0), {100, 200}, 180, 0, 0},
        {"averaging above 4 weighs as 1", levels(7, 0, 0), {100, 200}, 180, 0, 0},
        // A peak of 200 that loses 10 % per ping.
        {"movement 1", levels(0, 1, 0), {200, 0, 0}, 0, 162, 0},
        {"movement 4", levels(0, 4, 0), {200, 0}, 0, 198, 0},
        {"movement holds a brighter frame", levels(0, 2, 0), {100, 150}, 0, 150, 0},
        {"averaging wins over movement", levels(2, 3, 0), {100, 200}, 150, 0, 0},
        // Persistence 1 (f = 0.9): averaging 100 -> 190, movement 100 -> 200, 200 - 190 = 10.
        {"persistence 1", levels(0, 0, 1), {100, 200}, 190, 200, 10},
        {"filters off", DisplayFilterLevels{false, 4, 4, 4}, {100, 200}, 0, 0, 0},
    };
    for (const PingCase& c : cases) {
        DisplayFilters filters;
        for (std::uint8_t value : c.pings)
            filters.apply(makeFrame(8, 6, value), c.levels);
        // front() on an empty vector is undefined, and an image whose filter did not run may have
        // no pixels.
        auto first = [](const CTgtImg& image) { return image.m_pixels.empty() ? 0 : int(image.m_pixels.front()); };
        EXPECT_EQ(first(filters.averagingImage()), c.averaging) << c.name;
        EXPECT_EQ(first(filters.movementImage()), c.movement) << c.name;
        EXPECT_EQ(first(filters.persistenceImage()), c.persistence) << c.name;
    }
}

TEST(DisplayFiltersTest, AChangeOfRangeRestartsEveryFilterImage)
{
    DisplayFilters filters;
    const DisplayFilterLevels persistence = levels(0, 0, 2);
    filters.apply(makeFrame(8, 6, 100), persistence);
    filters.apply(makeFrame(8, 6, 200), persistence);
    // Shows that the filter has really mixed the two frames; otherwise the 50 expected below would
    // say nothing about a restart.
    ASSERT_NE(filters.persistenceImage().m_pixels.front(), 200);

    // Nine range lines instead of six. After a restart all three images hold the frame itself, so
    // the persistence image shows 50 and not peak minus average, which would be 0.
    filters.apply(makeFrame(8, 9, 50), persistence);
    for (const CTgtImg* image : {&filters.averagingImage(), &filters.movementImage(), &filters.persistenceImage()}) {
        EXPECT_EQ(image->m_rangeCount, 9u);
        EXPECT_EQ(image->m_pixels.size(), 8u * 9u);
        EXPECT_EQ(image->m_pixels.front(), 50);
    }
}

TEST(DisplayFiltersTest, AStaleImageOfAnotherLevelRestartsPersistence)
{
    DisplayFilters filters;
    filters.apply(makeFrame(8, 6, 100), levels(0, 0, 1));
    filters.apply(makeFrame(8, 12, 100), levels(3, 0, 0));   // averaging image now 12 lines
    // The frame is back to 6 lines while the averaging image still has 12, so persistence cannot
    // continue from it. A restart shows 40; carrying on from the held 100s would give an average
    // of 46, a peak of 90 and a difference of 44.
    filters.apply(makeFrame(8, 6, 40), levels(0, 0, 1));
    EXPECT_EQ(filters.averagingImage().m_rangeCount, 6u);
    EXPECT_EQ(filters.persistenceImage().m_pixels.front(), 40);
}

} // namespace
} // namespace lumora

namespace lumora {
namespace {

// The frame's blend with the filters' exact arithmetic.
void blendExact(CTgtImg& image, const CTgtImg& other, double weight)
{
    image.copyHeaderFrom(other);
    for (std::size_t i = 0; i < image.m_pixels.size() && i < other.m_pixels.size(); ++i)
        image.m_pixels[i] = blendReference(image.m_pixels[i], other.m_pixels[i], weight);
}

// The filters must give exactly what the frame's own operations give.
TEST(DisplayFiltersTest, FiltersMatchTheFrameOperationsOnEveryLevel)
{
    // The fixed seed gives the same frames on each run, so a failure can be repeated. 37 x 23 is
    // 851 pixels, no multiple of 8 or 16, which leaves a remainder behind a loop that works in
    // such blocks.
    std::mt19937 random(42);
    auto speckle = [&random](double t) {
        CTgtImg f = testing::makeFrame(37, 23, 0, t);
        for (auto& p : f.m_pixels)
            p = std::uint8_t(random() & 0xFF);
        return f;
    };
    // Level 5 is there to cover a level above the highest defined weight.
    for (int level = 1; level <= 5; ++level) {
        // One object for each filter, because a single object computes only the first level that
        // is not zero.
        DisplayFilters averaging, movement, persistence;
        CTgtImg refAveraging, refMovement, refPersistenceAvg, refPersistenceMov, refPersistence;
        for (int ping = 0; ping < 6; ++ping) {
            const CTgtImg frame = speckle(ping + 1.0);
            averaging.apply(frame, levels(level, 0, 0));
            movement.apply(frame, levels(0, level, 0));
            persistence.apply(frame, levels(0, 0, level));
            // The first frame seeds the filter images unchanged, so the references start as plain
            // copies and the arithmetic begins with the second ping.
            if (ping == 0) {
                refAveraging = refMovement = refPersistenceAvg = refPersistenceMov = refPersistence = frame;
                continue;
            }
            blendExact(refAveraging, frame, averagingWeight(level));
            refMovement.decayMax(frame, movementFactor(level));
            // Persistence blends with the movement factor, not with averagingWeight, so its
            // average and its peaks share one f.
            blendExact(refPersistenceAvg, frame, movementFactor(level));
            refPersistenceMov.decayMax(frame, movementFactor(level));
            // The difference is taken on a copy, because the peaks must go into the next ping
            // without the average subtracted.
            refPersistence = refPersistenceMov;
            refPersistence.subtractScaled(refPersistenceAvg, 1.0);
        }
        EXPECT_EQ(averaging.averagingImage().m_pixels, refAveraging.m_pixels) << "averaging " << level;
        EXPECT_EQ(movement.movementImage().m_pixels, refMovement.m_pixels) << "movement " << level;
        EXPECT_EQ(persistence.averagingImage().m_pixels, refPersistenceAvg.m_pixels) << "persistence " << level;
        EXPECT_EQ(persistence.movementImage().m_pixels, refPersistenceMov.m_pixels) << "persistence " << level;
        EXPECT_EQ(persistence.persistenceImage().m_pixels, refPersistence.m_pixels) << "persistence " << level;
        // Ping times run from 1.0 to 6.0, so the image must carry the time of the newest frame.
        EXPECT_DOUBLE_EQ(persistence.persistenceImage().m_header.m_pingTime, 6.0);
    }
}

// Every pair of a held pixel and a new one, at every level: a 256 x 256
// frame holds each pair once, so a pixel value that the vector arithmetic
// gives differently from the per-pixel reference shows.
TEST(DisplayFiltersTest, EveryPairOfBytesGivesWhatTheFrameOperationsGive)
{
    CTgtImg held = testing::makeFrame(256, 256, 0, 1.0);
    CTgtImg next = testing::makeFrame(256, 256, 0, 2.0);
    for (std::size_t i = 0; i < held.m_pixels.size(); ++i) {
        // The index holds the pair: pixel 25800 is 100 x 256 + 200, a held 100 meeting a new 200.
        held.m_pixels[i] = std::uint8_t(i >> 8);
        next.m_pixels[i] = std::uint8_t(i & 0xFF);
    }
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        // The first apply of each pair below seeds the images with the held frame, and the second
        // does the one step under test.
        DisplayFilters averaging, movement, persistence;
        averaging.apply(held, levels(level, 0, 0));
        averaging.apply(next, levels(level, 0, 0));
        movement.apply(held, levels(0, level, 0));
        movement.apply(next, levels(0, level, 0));
        persistence.apply(held, levels(0, 0, level));
        persistence.apply(next, levels(0, 0, level));

        CTgtImg blended = held;
        blendExact(blended, next, averagingWeight(level));
        CTgtImg decayed = held;
        decayed.decayMax(next, movementFactor(level));
        CTgtImg persistAverage = held;
        blendExact(persistAverage, next, movementFactor(level));
        CTgtImg persistPeaks = held;
        persistPeaks.decayMax(next, movementFactor(level));
        CTgtImg persisted = persistPeaks;
        persisted.subtractScaled(persistAverage, 1.0);

        EXPECT_EQ(averaging.averagingImage().m_pixels, blended.m_pixels);
        EXPECT_EQ(movement.movementImage().m_pixels, decayed.m_pixels);
        EXPECT_EQ(persistence.averagingImage().m_pixels, persistAverage.m_pixels);
        EXPECT_EQ(persistence.movementImage().m_pixels, persistPeaks.m_pixels);
        EXPECT_EQ(persistence.persistenceImage().m_pixels, persisted.m_pixels);
    }
}

// The persistence pass reads three images: every (average, peak, frame)
// triple of bytes gives the per-pixel reference operations at every level.
TEST(DisplayFiltersTest, EveryTripleOfBytesPersistsAsTheReferenceOperations)
{
    // 2^24 is 256 x 256 x 256, one element for each triple; the four buffers take 64 MiB together.
    const std::size_t n = std::size_t(1) << 24;
    std::vector<std::uint8_t> frame(n), average(n), peak(n), out(n);
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        // Refilled at every level, since persistPixels writes the new average and peak over the
        // old ones. Index 0xC86432 stands for frame 50, average 100 and peak 200.
        for (std::size_t i = 0; i < n; ++i) {
            frame[i] = std::uint8_t(i);
            average[i] = std::uint8_t(i >> 8);
            peak[i] = std::uint8_t(i >> 16);
        }
        const double factor = movementFactor(level);
        persistPixels(frame.data(), average.data(), peak.data(), out.data(), n, DecayFixedPoint(factor));
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // The inputs are taken from the index again, because the buffers hold results by now.
            const std::uint8_t c = std::uint8_t(i), a = std::uint8_t(i >> 8), m = std::uint8_t(i >> 16);
            const std::uint8_t averaged = blendReference(a, c, factor);
            const std::uint8_t held = std::max(c, DecayFixedPoint::reference(m, factor));
            // The difference stops at 0 where a byte would wrap: with factor 0.9, an old average
            // of 200 and a frame and peak of 0, the average is 20 and the peak 0.
            const std::uint8_t persisted = held > averaged ? std::uint8_t(held - averaged) : 0;
            if (average[i] != averaged || peak[i] != held || out[i] != persisted) {
                // Only the first mismatch is described and the rest are counted, as a wrong
                // formula could otherwise print millions of messages.
                if (wrong++ == 0)
                    ADD_FAILURE() << "frame " << int(c) << " average " << int(a) << " peak " << int(m);
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

// Every decay factor the levels use has an exact fixed point, so the fast
// loop is the one that runs; one outside 0..1 has none and is still right.
TEST(DisplayFiltersTest, TheLevelsDecayInExactFixedPoint)
{
    for (int level = 1; level <= 4; ++level) {
        const DecayFixedPoint decay(movementFactor(level));
        EXPECT_TRUE(decay.exact()) << level;
        // The product carries 16 fractional bits, and the shift must give the reference's byte for
        // every pixel value, not just for a sample.
        for (int p = 0; p < 256; ++p)
            ASSERT_EQ(int((std::uint32_t(p) * decay.multiplier() + decay.bias()) >> 16),
                      int(DecayFixedPoint::reference(std::uint8_t(p), decay.factor())))
                << "level " << level << " pixel " << p;
    }
    // 100 x 1.5 is 150, while 200 x 1.5 is 300 and must be held at 255. The new frame is all 0, so
    // the maximum returns the scaled values.
    const DecayFixedPoint none(1.5);
    EXPECT_FALSE(none.exact());
    std::uint8_t held[2] = {100, 200};
    const std::uint8_t next[2] = {0, 0};
    decayMaxPixels(held, next, 2, none);
    EXPECT_EQ(held[0], 150);
    EXPECT_EQ(held[1], 255);
}

// The blend is the exact weighted mean, truncated: a still scene keeps
// every grey level at every averaging level (in double precision, 18 grey
// levels lost one at averaging level 4).
TEST(DisplayFiltersTest, AStillSceneKeepsItsGreyLevelsUnderAveraging)
{
    // 256 beams by 2 lines, so each grey level occurs twice.
    CTgtImg still = testing::makeFrame(256, 2, 0, 1.0);
    for (std::size_t i = 0; i < still.m_pixels.size(); ++i)
        still.m_pixels[i] = std::uint8_t(i & 0xFF);
    for (int level = 1; level <= 4; ++level) {
        // The first ping seeds the image and the other four blend it with itself, so a level that
        // slips by one in any blend shows at the end.
        DisplayFilters filters;
        for (int ping = 0; ping < 5; ++ping)
            filters.apply(still, levels(level, 0, 0));
        EXPECT_EQ(filters.averagingImage().m_pixels, still.m_pixels) << "level " << level;
    }
    // 100 then 200 at level 4 (1 %): 101, exactly as the weights say.
    EXPECT_EQ(blendReference(100, 200, averagingWeight(4)), 101);
    // A mean that comes out just below 3 would be truncated to 2.
    EXPECT_EQ(blendReference(3, 3, averagingWeight(4)), 3);
    // A weight that is no whole number of hundredths keeps double precision.
    EXPECT_EQ(blendReference(10, 20, 0.125), 11);
}

} // namespace
} // namespace lumora
