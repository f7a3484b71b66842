// The back end's target-image record, decoded as the sonar's node decodes
// it, through the image path: a whole record is shown with its geometry, a
// record whose tables do not match its pixels is dropped before use.

#include "devices/lumora/imagepath/FrameGeometry.h"
#include "devices/lumora/imagepath/ImagePath.h"

#include "console/recorders/TargetImageRecord.h"
#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <gtest/gtest.h>

#include <functional>

namespace lumora {
namespace {

// Builds a record whose tables and pixels agree, for the cases to damage. It needs at least two
// beams, because the bearing step divides by beams - 1.
VQF::GLogTargetImage recordOf(std::uint32_t beams, std::uint32_t lines)
{
    VQF::GLogTargetImage record;
    VQF::GMainImage& main = record.mainImage;
    main.firstBeam = 0;
    // The ends are exclusive: from first 0, last equals the count.
    main.lastBeam = beams;
    main.firstRangeLine = 0;
    main.lastRangeLine = lines;
    main.rangeCompression = 1;
    main.pingWord2 = 40000;
    main.pingScale = 1500.0f;
    main.pingValue = 100.0;
    // One byte per pixel; widening before the multiplication keeps the product from wrapping in 32
    // bits.
    main.pixels.assign(std::size_t(beams) * lines, 77);
    for (std::uint32_t b = 0; b < beams; ++b)
        main.bearings.push_back(0.5 - 1.0 * b / (beams - 1));
    return record;
}

TEST(ImagePathRecordTest, RecordsFromTheBackEndAreCheckedBeforeUse)
{
    struct Case {
        const char* name;
        std::function<void(VQF::GLogTargetImage&)> damage;
        bool shown;
    } cases[] = {
        {"whole record", [](VQF::GLogTargetImage&) {}, true},
        {"bearing table shorter than the beams", [](VQF::GLogTargetImage& r) { r.mainImage.bearings.resize(10); },
         false},
        {"zero sample rate", [](VQF::GLogTargetImage& r) { r.mainImage.pingWord2 = 0; }, false},
        {"zoom window past the beams",
         [](VQF::GLogTargetImage& r) {
             r.zoomImage.zoomEnabled = true;
             r.zoomImage.firstBeam = 60;
             // Beams 60 to 70 run past the 64 available. The 20 pixels do match 10 beams by 2
             // lines, so the position of the window is what is wrong, not its block size.
             r.zoomImage.lastBeam = 70;
             r.zoomImage.firstRangeLine = 0;
             r.zoomImage.lastRangeLine = 2;
             r.zoomImage.pixels.assign(20, 1);
         },
         false},
    };
    for (const Case& c : cases) {
        VQF::GLogTargetImage record = recordOf(64, 300);
        c.damage(record);
        CTgtImg frame;
        // Decoding succeeds for damaged records too; turning them away is left to acceptFrame.
        ASSERT_TRUE(console::targetImageFromRecord(record, frame)) << c.name;
        // A new path for each case, so a dropped record is exactly the first one counted.
        ImagePath path;
        const ImagePath::Acceptance accepted = path.acceptFrame(frame);
        EXPECT_EQ(accepted.valid, c.shown) << c.name;
        if (!accepted.valid) {
            EXPECT_EQ(path.validator().droppedTotal(), 1u) << c.name;
            continue;
        }
        // acceptFrame only judges the frame; this call makes it the current image. No tracker is
        // attached.
        path.handleImage(frame, ImageOptions{}, nullptr);
        const FrameGeometry g = frameGeometry(path.currentImage(), -60, 60);
        // The record's bearings are in radians, from 0.5 down to -0.5, and the geometry is in
        // degrees.
        EXPECT_NEAR(g.apertureStart, 0.5 * 57.29577951308232, 1e-9);
        EXPECT_NEAR(g.apertureEnd, -0.5 * 57.29577951308232, 1e-9);
        // 1500 x 0.5 x 300 / 40000 is 5.625: pingWord2 arrives as the sample rate and pingScale as
        // the speed of sound.
        EXPECT_DOUBLE_EQ(g.range, 1500.0 * 0.5 * 300 / 40000);
        EXPECT_EQ(path.currentImage().m_pixels.size(), 64u * 300u);
    }
}

} // namespace
} // namespace lumora
