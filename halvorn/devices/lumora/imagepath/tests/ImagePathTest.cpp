/*
 * Takes frames through the two steps of ImagePath: acceptFrame validates and times a frame, and
 * handleImage turns it into the current image, updates the display filters and hands it to a
 * tracker if there is one. The tracker used here stores its frames and never reports completion,
 * so its first frame stays in flight and the next one waits.
 */
#include "devices/lumora/imagepath/ImagePath.h"
#include "TestFrames.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora {
namespace {

using testing::makeFrame;
using testing::pixel;

class CountingTracker : public FrameProcessor {
public:
    int workerCount() const override { return 1; }
    void post(const CTgtImg& frame, std::uint32_t) override { frames.push_back(frame); }
    std::vector<CTgtImg> frames;
};

TEST(ImagePathTest, ABadFrameIsDroppedBeforeAnythingReadsIt)
{
    ImagePath path;
    CTgtImg bad = makeFrame(16, 20, 7, 1.0);
    bad.m_rangeCount = 4000;   // claims more lines than its pixels hold
    EXPECT_FALSE(path.acceptFrame(bad).valid);
    EXPECT_FALSE(path.imageReceived());
    EXPECT_EQ(path.validator().dropped(FrameFault::PixelBlockSize), 1u);
    // The dropped frame's ping time of 1.0 must not reach the meter, or a damaged time could make
    // later good frames look old.
    EXPECT_EQ(path.rateMeter().lastFrameTime(), 0.0);

    const ImagePath::Acceptance good = path.acceptFrame(makeFrame(16, 20, 7, 2.0));
    EXPECT_TRUE(good.valid);
    EXPECT_TRUE(good.timing.advanced);
    EXPECT_TRUE(path.imageReceived());
}

TEST(ImagePathTest, MountingAndFreezeDecideTheCurrentImage)
{
    struct Case {
        const char* name;
        int mountingMode, deviceType;
        bool frozen;
        // Mirroring turns the row 1, 0, 0, 2 into 2, 0, 0, 1, so the first pixel tells whether it
        // happened. For a slave head the two mounting modes have the opposite effect.
        std::uint8_t firstPixel;   // of the second frame, whose first beam is 1 and last 2
    } cases[] = {
        {"upright head", 0, 14, false, 1},
        {"head mounted upside down", 1, 14, false, 2},
        {"slave head, mode 0", 0, kSlaveHeadType, false, 2},
        {"slave head, mode 1", 1, kSlaveHeadType, false, 1},
        {"frozen keeps the first frame", 1, 14, true, 9},
    };
    for (const Case& c : cases) {
        ImagePath path;
        CountingTracker tracker;
        ImageOptions options;
        options.mirrorRows = mirrorsRows(c.mountingMode, c.deviceType);
        // Handled unfrozen in every case, so that the frozen case has an image to keep.
        path.handleImage(makeFrame(4, 3, 9, 1.0), ImageOptions{}, &tracker);
        CTgtImg second = makeFrame(4, 3, 0, 2.0);
        pixel(second, 0, 0) = 1;
        pixel(second, 0, 3) = 2;
        options.frozen = c.frozen;
        path.handleImage(second, options, &tracker);
        EXPECT_EQ(path.currentImage().m_pixels.front(), c.firstPixel) << c.name;
        // The tracker gets the current image even while frozen (one in flight, one waiting).
        EXPECT_EQ(tracker.frames.size(), 1u) << c.name;
        EXPECT_EQ(path.trackerHandOff().waiting(), 1u) << c.name;
    }
}

TEST(ImagePathTest, DisplayFiltersFollowTheCurrentImage)
{
    ImagePath path;
    ImageOptions options;
    options.levels.on = true;
    options.levels.movement = 1;
    path.handleImage(makeFrame(4, 3, 200, 1.0), options, nullptr);
    path.handleImage(makeFrame(4, 3, 0, 2.0), options, nullptr);
    EXPECT_EQ(path.currentImage().m_pixels.front(), 0);
    // The second frame is all 0, yet the movement image still shows 180 from the earlier 200. The
    // filter carries state between frames, while the current image stays unfiltered.
    EXPECT_EQ(path.displayFilters().movementImage().m_pixels.front(), 180);
}

} // namespace
} // namespace lumora
