// A frame as a log record of a target image.
#include "RecorderTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TargetImageRecord, EveryFieldOfTheFrameLandsInItsRecordField)
{
    CTgtImg frame = rectest::makeFrame(4, 6, 5);
    frame.m_firstBeam = 1;
    frame.m_lastBeam = 6;
    frame.m_firstRange = 2;
    frame.m_lastRange = 8;
    frame.m_imageType = 17;
    frame.m_sonarFamily = 2;
    frame.m_sonarTypeCode = 9;
    frame.m_header.m_chirp = true;
    frame.m_header.m_modeLow = 0x12;
    frame.m_header.m_modeHigh = 0x0500;
    frame.m_header.m_aperture = 130.5f;
    frame.m_header.m_zoomEnabled = 1;
    frame.m_header.m_zoomCode = 3;
    frame.m_header.m_zoomScale = 2.5;
    frame.m_header.m_zoomCompression = 4;
    frame.setZoomImageSize(2, 3);
    frame.m_zoomFirstBeam = 10;
    frame.m_zoomLastBeam = 13;
    frame.m_zoomFirstRange = 20;
    frame.m_zoomLastRange = 22;
    for (size_t i = 0; i < frame.m_zoomPixels.size(); ++i)
        frame.m_zoomPixels[i] = uint8_t(200 + i);

    VQF::GLogTargetImage record;
    EXPECT_EQ(console::pingRecordFromTargetImage(frame, record), frame.m_header.m_deviceId);
    const VQF::GMainImage& main = record.mainImage;
    EXPECT_EQ(main.firstBeam, 1u);
    EXPECT_EQ(main.lastBeam, 6u);
    EXPECT_EQ(main.firstRangeLine, 2u);
    EXPECT_EQ(main.lastRangeLine, 8u);
    EXPECT_EQ(main.rangeCompression, frame.m_rangeCompression);
    EXPECT_EQ(main.pixels, frame.m_pixels);
    EXPECT_EQ(main.bearings, frame.m_header.m_bearings);
    EXPECT_EQ(main.pingWord1, 17u);
    EXPECT_EQ(main.pingWord2, frame.m_header.m_sampleRate);
    float aperture = 0;
    std::memcpy(&aperture, &main.pingWord3, sizeof aperture);
    EXPECT_EQ(aperture, 130.5f);
    EXPECT_EQ(main.pingValue, frame.m_header.m_pingTime);
    EXPECT_EQ(main.pingFlags, 0x0512);
    EXPECT_EQ(main.pingScale, frame.m_header.m_speedOfSound);
    EXPECT_EQ(main.pingWord4, frame.m_gain);
    EXPECT_TRUE(main.pingSwitch);
    EXPECT_EQ(main.sonarFamily, 2);
    EXPECT_EQ(main.sonarModel, 9);
    const VQF::GZoomImage& zoom = record.zoomImage;
    EXPECT_TRUE(zoom.zoomEnabled);
    EXPECT_EQ(zoom.zoomWord, 3);
    EXPECT_EQ(zoom.zoomValue, 2.5);
    EXPECT_EQ(zoom.rangeCompression, 4);
    EXPECT_EQ(zoom.firstBeam, 10u);
    EXPECT_EQ(zoom.lastBeam, 13u);
    EXPECT_EQ(zoom.firstRangeLine, 20u);
    EXPECT_EQ(zoom.lastRangeLine, 22u);
    EXPECT_EQ(zoom.pixels, frame.m_zoomPixels);

    // Without the zoom window its pixels stay out, also those of an earlier frame.
    frame.m_header.m_zoomEnabled = 0;
    console::pingRecordFromTargetImage(frame, record);
    EXPECT_FALSE(record.zoomImage.zoomEnabled);
    EXPECT_TRUE(record.zoomImage.pixels.empty());
}

TEST(TargetImageRecord, ARecordReadsBackIntoTheFrameItWasMadeFrom)
{
    CTgtImg frame = rectest::makeFrame(7, 6, 4);
    frame.m_imageType = 17;
    frame.m_sonarFamily = 2;
    frame.m_sonarTypeCode = 9;
    frame.m_header.m_modeLow = 0x12;
    frame.m_header.m_modeHigh = 0x0500;
    frame.m_header.m_aperture = 130.5f;
    frame.m_header.m_zoomEnabled = 1;
    frame.m_header.m_zoomScale = 2.5;
    frame.setZoomImageSize(3, 2);
    frame.m_zoomFirstBeam = 10;
    frame.m_zoomLastBeam = 12;
    frame.m_zoomFirstRange = 20;
    frame.m_zoomLastRange = 23;
    for (size_t i = 0; i < frame.m_zoomPixels.size(); ++i)
        frame.m_zoomPixels[i] = uint8_t(200 + i);

    VQF::GLogTargetImage record;
    record.header.deviceId = console::pingRecordFromTargetImage(frame, record);
    CTgtImg back;
    ASSERT_TRUE(console::targetImageFromRecord(record, back));
    EXPECT_EQ(back.m_beamCount, 4u);
    EXPECT_EQ(back.m_rangeCount, 6u);
    EXPECT_EQ(back.m_pixels, frame.m_pixels);
    EXPECT_EQ(back.m_header.m_bearings, frame.m_header.m_bearings);
    EXPECT_EQ(back.m_header.m_bearingCount, 4);
    EXPECT_EQ(back.m_header.m_deviceId, frame.m_header.m_deviceId);
    EXPECT_EQ(back.m_header.m_pingTime, frame.m_header.m_pingTime);
    EXPECT_EQ(back.m_header.m_sampleRate, frame.m_header.m_sampleRate);
    EXPECT_EQ(back.m_header.m_aperture, 130.5f);
    EXPECT_EQ(back.m_header.m_modeLow, 0x12);
    EXPECT_EQ(back.m_header.m_modeHigh, 0x0500);
    EXPECT_EQ(back.m_imageType, 17u);
    EXPECT_EQ(back.m_sonarFamily, 2u);
    EXPECT_EQ(back.m_sonarTypeCode, 9u);
    EXPECT_EQ(back.m_zoomPixels, frame.m_zoomPixels);
    EXPECT_EQ(back.m_zoomRangeCount, 3u);
    EXPECT_EQ(back.m_header.m_zoomScale, 2.5);

    // Pixels that are not whole rows of the beams are refused, the frame untouched.
    record.mainImage.pixels.push_back(1);
    CTgtImg untouched = rectest::makeFrame(1, 2, 2);
    const std::vector<uint8_t> before = untouched.m_pixels;
    EXPECT_FALSE(console::targetImageFromRecord(record, untouched));
    EXPECT_EQ(untouched.m_pixels, before);
}
