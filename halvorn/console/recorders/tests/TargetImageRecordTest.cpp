// A frame as a log record of a target image.
#include "RecorderTestSupport.h"

#include "ECDLogDataTypes/FrameRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

// Checks the conversion between a frame and its log record in both directions: field by field into
// the record, back into a frame, and back from records whose image is empty or whose zoom block
// does not fit. The conversion to a record returns the device id, which the caller puts into the
// record's header before reading it back. Fields mostly get distinct values, so that a mix-up of
// two of them shows. The expectations also fix which parts of an existing frame a reading may
// leave alone.
TEST(TargetImageRecord, EveryFieldOfTheFrameLandsInItsRecordField)
{
    CTgtImg frame = rectest::makeFrame(4, 6, 5);
    // The window's last beam and line are exclusive: 6 - 1 gives the frame's 5 beams and 8 - 2 its
    // 6 range lines.
    frame.m_firstBeam = 1;
    frame.m_lastBeam = 6;
    frame.m_firstRange = 2;
    frame.m_lastRange = 8;
    frame.m_imageType = 17;
    frame.m_sonarFamily = 2;
    frame.m_sonarTypeCode = 9;
    frame.m_header.m_chirp = true;
    // The two mode parts end up in one flags field. The high part already carries its bits in
    // place, so 0x0500 and 0x12 combine to 0x0512 without a shift.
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
    // The word holds the float's bit pattern, not a rounded number: 130.5f is stored as
    // 0x43028000. Copying the bytes gets the value back, where a plain conversion would give a
    // huge number.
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
    // The record still holds six zoom pixels from the first call and the frame still has its own,
    // so only the cleared flag can empty the block.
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
    // Two beams (10 to 12) and three lines (20 to 23) agree with the size set above. The pixels
    // survive the way back only if the block has exactly its window's size.
    frame.m_zoomLastBeam = 12;
    frame.m_zoomFirstRange = 20;
    frame.m_zoomLastRange = 23;
    for (size_t i = 0; i < frame.m_zoomPixels.size(); ++i)
        frame.m_zoomPixels[i] = uint8_t(200 + i);

    VQF::GLogTargetImage record;
    // Reading back takes the device id from the header, so it has to be stored there first.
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

// What a record without an image, or with a zoom block not of its window's
// size, leaves in the frame.
TEST(TargetImageRecord, AnEmptyImageOrAMisfitZoomBlockKeepsWhatTheFrameHolds)
{
    CTgtImg source = rectest::makeFrame(3, 5, 4);
    source.m_header.m_zoomEnabled = 1;
    source.setZoomImageSize(2, 3);
    source.m_zoomFirstBeam = 1;
    source.m_zoomLastBeam = 4;
    source.m_zoomFirstRange = 6;
    source.m_zoomLastRange = 8;
    std::fill(source.m_zoomPixels.begin(), source.m_zoomPixels.end(), uint8_t(77));
    VQF::GLogTargetImage full;
    full.header.deviceId = console::pingRecordFromTargetImage(source, full);

    // No beams, no range lines, or no pixels for the window's beams and
    // lines: the id, the geometry, the range compression, the gain and the
    // chirp flag, nothing else.
    enum Empty { NoBeams, NoLines, NoPixels };
    for (const Empty empties : {NoBeams, NoLines, NoPixels}) {
        // Another size than the source's 5 by 4, and a zoom pixel of its own, so anything taken
        // over from the record by mistake would show.
        CTgtImg frame = rectest::makeFrame(8, 3, 2);
        frame.m_header.m_zoomEnabled = 1;
        frame.setZoomImageSize(1, 1);
        frame.m_zoomPixels[0] = 9;
        const CTgtImg before = frame;
        VQF::GLogTargetImage empty = full;
        empty.header.deviceId = 41;
        // With exclusive ends, a last value equal to the first makes that side of the window zero
        // wide. NoPixels leaves the window whole and loses only the pixels.
        if (empties == NoBeams)
            empty.mainImage.lastBeam = empty.mainImage.firstBeam;
        else if (empties == NoLines)
            empty.mainImage.lastRangeLine = empty.mainImage.firstRangeLine;
        empty.mainImage.pixels.clear();
        empty.mainImage.rangeCompression = 6;
        empty.mainImage.pingWord4 = 33;
        empty.mainImage.pingSwitch = true;
        // An image without pixels is accepted, unlike one with a broken row, which returns false.
        ASSERT_TRUE(console::targetImageFromRecord(empty, frame)) << empties;
        EXPECT_EQ(frame.m_header.m_deviceId, 41);
        // The window now follows the record while the pixels and the line count are still the
        // earlier frame's, so after such a record they need not agree.
        EXPECT_EQ(frame.m_lastBeam, int32_t(empty.mainImage.lastBeam));
        EXPECT_EQ(frame.m_lastRange, int32_t(empty.mainImage.lastRangeLine));
        EXPECT_EQ(frame.m_rangeCompression, 6);
        EXPECT_EQ(frame.m_gain, 33);
        EXPECT_TRUE(frame.m_header.m_chirp);
        EXPECT_EQ(frame.m_pixels, before.m_pixels);
        EXPECT_EQ(frame.m_rangeCount, before.m_rangeCount);
        EXPECT_EQ(frame.m_header.m_bearings, before.m_header.m_bearings);
        EXPECT_EQ(frame.m_header.m_sampleRate, before.m_header.m_sampleRate);
        EXPECT_EQ(frame.m_header.m_pingTime, before.m_header.m_pingTime);
        // The record's zoom block is complete here, six pixels of 77, and is still not taken,
        // because the main image is empty.
        EXPECT_EQ(frame.m_zoomPixels, before.m_zoomPixels);
        EXPECT_EQ(frame.m_header.m_zoomEnabled, 1);

        // A message of a live sonar's beams without pixels, as the recorder
        // takes it into a new frame, is stored as a record its reader reads back.
        CTgtImg fresh;
        ASSERT_TRUE(console::targetImageFromRecord(empty, fresh));
        CPingRecordECDType3 stored;
        fresh.SaveToECDRecord(stored);
        ecd::ByteWriter out;
        stored.save(out);
        ecd::ByteReader in(out.bytes());
        CPingRecordECDType3 read;
        // Only readability is checked: what is saved for a window without pixels must be
        // consistent enough for load not to throw.
        EXPECT_NO_THROW(read.load(in)) << empties;
    }

    // A zoom block of another size than its window: the main image is
    // taken, the window sized by its geometry and left without pixels.
    for (const int extra : {-1, 1, 3}) {
        VQF::GLogTargetImage misfit = full;
        // The window needs 2 by 3, so 6 pixels, and gets 5, 7 or 9. Nine is three whole rows of
        // three beams, which shows that the count must match exactly and not merely divide by the
        // beams.
        misfit.zoomImage.pixels.resize(size_t(6 + extra), 77);
        CTgtImg frame;
        // Preset to a nonzero value so that the 0 expected below proves the reading resets it.
        frame.m_legacyExtension = 1;
        ASSERT_TRUE(console::targetImageFromRecord(misfit, frame)) << extra;
        EXPECT_EQ(frame.m_pixels, source.m_pixels);
        EXPECT_EQ(frame.m_legacyExtension, 0u);
        EXPECT_EQ(frame.m_header.m_zoomEnabled, 1);
        EXPECT_EQ(frame.m_zoomRangeCount, 2u);
        EXPECT_EQ(frame.m_zoomBeamCount, 3u);
        // Zeros instead of 77 show that not even the fitting part of the block is copied.
        EXPECT_EQ(frame.m_zoomPixels, std::vector<uint8_t>(6, 0));
    }
    // The same record unaltered, as a counter-check that the size alone decided the cases above.
    CTgtImg fitting;
    ASSERT_TRUE(console::targetImageFromRecord(full, fitting));
    EXPECT_EQ(fitting.m_zoomPixels, std::vector<uint8_t>(6, 77));

    // A window no sonar has (a damaged record) sizes nothing; the image stays.
    VQF::GLogTargetImage vast = full;
    vast.zoomImage.lastBeam = 100000;
    vast.zoomImage.lastRangeLine = 100000;
    CTgtImg frame;
    ASSERT_TRUE(console::targetImageFromRecord(vast, frame));
    EXPECT_EQ(frame.m_pixels, source.m_pixels);
    EXPECT_TRUE(frame.m_zoomPixels.empty());
    EXPECT_EQ(frame.m_zoomRangeCount, 0u);
}
