// The zoom part of a ping: its row in the zoom image, the window a passive
// model follows, and the zoom parts that are refused.
#include "devices/mechanical/scan/ZoomImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mechsonar;

namespace {

// The defaults make a zoom part that is accepted for the sector 0..160, so a test changes just the
// field it is about.
struct ZoomPing {
    std::uint16_t bearing = 0;
    std::uint8_t step = 16;
    std::uint16_t bins = 4;
    std::uint16_t left = 0, right = 160, startBin = 10, endBin = 70;
    double x = 1.5, y = -2.0;
    std::uint16_t widthCm = 250, heightCm = 300;
    std::uint8_t marker = kZoomMarker;
};

SonarDataReplyMsg make(const ZoomPing& p)
{
    SonarDataReplyMsg msg;
    msg.head[11] = 0x80;
    putAt<std::uint16_t>(msg.head.data(), 8, 1);
    msg.head[34] = p.step;
    putAt<std::uint16_t>(msg.head.data(), 35, p.bearing);
    msg.zoomPresent = true;
    std::uint8_t* z = msg.zoomHeader.bytes.data();
    z[0] = p.marker;
    putAt<std::uint16_t>(z, 8, p.bins);
    putAt<double>(z, 10, p.x);
    putAt<double>(z, 18, p.y);
    putAt<std::uint16_t>(z, 26, p.widthCm);
    putAt<std::uint16_t>(z, 28, p.heightCm);
    putAt<std::uint16_t>(z, 30, p.left);
    putAt<std::uint16_t>(z, 32, p.right);
    putAt<std::uint16_t>(z, 34, p.startBin);
    putAt<std::uint16_t>(z, 36, p.endBin);
    // A count above the limit is announced without samples, so the refusal has to come from the
    // count. Otherwise the first sample is bearing / 16, cut to a byte, which lets a test
    // recognise the row it landed in.
    if (p.bins <= ZoomImage::kMaxBins)
        for (std::uint16_t i = 0; i < p.bins; ++i)
            msg.zoomSamples.push_back(static_cast<std::uint8_t>(p.bearing / 16 + i));
    return msg;
}

// Sets the limits alone; the bin window and the factor keep their defaults.
devset::ZoomParamsInfo request(std::uint16_t left, std::uint16_t right)
{
    devset::ZoomParamsInfo zoom;
    zoom.leftLimit = left;
    zoom.rightLimit = right;
    return zoom;
}

} // namespace

TEST(ZoomImage, EachZoomPartFillsTheRowOfItsBearingWithinTheZoomSector)
{
    struct Case {
        std::uint16_t left, right, bearing;
        std::uint32_t lines, row;
    };
    // Rows: (zoom lines + 1); a sector through step 0 counts on past 6399.
    const Case cases[] = {{0, 160, 48, 10, 3}, {6300, 100, 6316, 12, 1}, {6300, 100, 32, 12, 8},
                          {0, 0, 6384, 399, 399}};
    for (const Case& c : cases) {
        ZoomImage image;
        devset::ZoomParamsInfo zoom = request(c.left, c.right);
        ZoomPing p;
        p.bearing = c.bearing;
        const ZoomPingResult result = image.process(make(p), zoom, 400, false);
        ASSERT_TRUE(result.stored) << c.left << ".." << c.right << " at " << c.bearing;
        EXPECT_EQ(image.lineCount(), c.lines);
        // The extra row is needed because a row number equal to the line count is valid here, as
        // in the full-circle case. Each row holds the ping's 4 bins.
        ASSERT_EQ(image.image().size(), std::size_t(c.lines + 1) * 4);
        // Looks at the first bin of each row: it must hold the ping's mark in the expected row and
        // 0 in the others.
        for (std::uint32_t row = 0; row <= c.lines; ++row)
            EXPECT_EQ(image.image()[row * 4], row == c.row ? std::uint8_t(c.bearing / 16) : 0) << "row " << row;
        EXPECT_FALSE(result.area) << "an active model keeps its own zoom area";
    }
}

TEST(ZoomImage, APassiveModelTakesTheHeadsWindowAndRectangle)
{
    ZoomImage image;
    // Passed by reference and rewritten: the passive model ends with the limits and bin window of
    // the ping.
    devset::ZoomParamsInfo zoom = request(0, 6399);
    ZoomPing p;
    p.left = 100;
    p.right = 260;
    p.bearing = 132;
    // Past the 400 normal bins passed to process(), so the value kept is 400.
    p.endBin = 500;
    const ZoomPingResult result = image.process(make(p), zoom, 400, true);
    EXPECT_TRUE(result.stored);
    EXPECT_EQ(zoom.leftLimit, 100);
    EXPECT_EQ(zoom.rightLimit, 260);
    EXPECT_EQ(zoom.startBin, 10);
    EXPECT_EQ(zoom.endBin, 400) << "never past the normal bins";
    ASSERT_TRUE(result.area);
    EXPECT_DOUBLE_EQ(result.area->x, 1.5);
    EXPECT_DOUBLE_EQ(result.area->y, -2.0);
    // The header gives the size in centimetres and the area is in metres, so 250 becomes 2.5.
    EXPECT_DOUBLE_EQ(result.area->width, 2.5);
    EXPECT_DOUBLE_EQ(result.area->height, 3.0);
}

TEST(ZoomImage, ZoomPartsThatFailTheirChecksAreDroppedWithTheirDiagnostic)
{
    struct Case {
        const char* what;
        devset::ZoomParamsInfo zoom;
        ZoomPing ping;
        const char* diagnostic;   // null: dropped silently
    };
    ZoomPing tooMany;
    tooMany.bins = ZoomImage::kMaxBins + 1;
    ZoomPing noBins;
    noBins.bins = 0;
    ZoomPing badMarker;
    badMarker.marker = 7;
    ZoomPing narrow;
    // 160 steps divided by a step of 200 leave no whole line.
    narrow.step = 200;
    // The limits that are checked are those of the request, since an active model keeps its own;
    // the ping's own limits are valid in these rows. A wrong marker is the one case that reports
    // nothing.
    const Case cases[] = {
        {"2001 zoom bins", request(0, 160), tooMany, "<< Ping Reply (Error: zoom data invalid)"},
        {"no zoom bins", request(0, 160), noBins, "<< Ping Reply (Error: zoom data invalid)"},
        {"a sector narrower than a step", request(0, 160), narrow, "<< Ping Reply (Error: zoom data invalid)"},
        {"a limit past the last step", request(6400, 160), ZoomPing{}, "<< Ping Reply (Error: zoom limits invalid)"},
        {"an empty sector", request(300, 300), ZoomPing{}, "<< Ping Reply (Error: zoom sector size is 0)"},
        {"no zoom marker", request(0, 160), badMarker, nullptr},
    };
    for (const Case& c : cases) {
        ZoomImage image;
        // A working copy, because process() may write to the zoom settings it is given.
        devset::ZoomParamsInfo zoom = c.zoom;
        const ZoomPingResult result = image.process(make(c.ping), zoom, 400, false);
        EXPECT_FALSE(result.stored) << c.what;
        EXPECT_TRUE(image.image().empty()) << c.what;
        if (c.diagnostic) {
            ASSERT_EQ(result.diagnostics.size(), 1u) << c.what;
            EXPECT_EQ(result.diagnostics[0], c.diagnostic) << c.what;
            EXPECT_EQ(image.droppedPings(), 1u) << c.what;
        } else {
            EXPECT_TRUE(result.diagnostics.empty()) << c.what;
        }
    }
}
