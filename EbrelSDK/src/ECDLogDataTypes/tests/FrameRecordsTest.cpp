/*
 * Checks the frame records against bytes laid out by hand, both from frame to bytes and from bytes
 * to frame. SaveToECDRecord and LoadFromECDRecord move values between a CTgtImg and a record,
 * while stored and loaded pass the record through a writer or reader. Since the expected bytes do
 * not come from the library's writer, a mistake made alike in save and load still shows. The
 * corruption tests feed cut-off payloads and oversized counts and expect ecd::TruncatedRecord. The
 * ping tests share sampleFrame and sampleType3Bytes, which must be changed together.
 */
#include "ECDLogDataTypes/FrameRecords.h"

#include "ExpectedBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using ecdtest::Bytes;

namespace {

template <typename Record>
std::vector<uint8_t> stored(const Record& r)
{
    ecd::ByteWriter out;
    r.save(out);
    return out.bytes();
}

// When given, left receives the number of unread bytes, so a test can tell whether load consumed
// the whole payload. Callers preset it to 99 so that a value never written cannot pass for 0.
// Exceptions from load reach the caller.
template <typename Record>
Record loaded(const std::vector<uint8_t>& bytes, size_t* left = nullptr)
{
    ecd::ByteReader in(bytes);
    Record r;
    r.load(in);
    if (left)
        *left = in.remaining();
    return r;
}

// A frame whose every stored field has its own value, so a field at the wrong
// offset shows up in the bytes.
CTgtImg sampleFrame()
{
    CTgtImg f;
    CPingHeader& h = f.m_header;
    h.m_param1 = 0x11;
    h.m_param2 = true;
    h.m_param3 = 0x13;
    h.m_param4 = 0x14;
    h.m_speedOfSound = 1487.5f;
    // The six values differ in their low byte, so swapped elements show up.
    for (int i = 0; i < 6; ++i)
        h.m_param5[i] = uint16_t(0x2100 + i);
    h.m_param6 = 0x31323334;
    h.m_param7 = 0x4142;
    h.m_aperture = 130.0f;
    h.m_param8 = 0x5152;
    h.m_param9 = 0x6162;
    h.m_param10 = 0x71727374;
    h.m_param11 = 0x81828384;
    h.m_sampleRate = 25000;
    h.m_deviceId = 0x0907;
    h.m_param12 = 0xA1A2;
    h.m_param13 = 0xB1B2;
    h.m_modeLow = 0x0034;
    h.m_param14[0] = 1;
    h.m_param14[1] = 2;
    h.m_param14[2] = 3;
    h.m_param14[3] = 4;
    h.m_param15 = 0xC1C2;
    h.m_modeHigh = 0x0100;
    h.m_pingTime = 1706745599.5;
    h.m_param16 = 1.25;
    h.m_param17 = -2.5;
    h.m_param18 = 1490.0;
    // Must come before the table is assigned, because a call that changes the count resets the
    // bearings to zero.
    h.setBearingCount(2);
    h.m_bearings = {0.5, -0.5};
    f.m_imageType = 7;
    f.m_firstBeam = 0;
    f.m_lastBeam = 2;
    f.m_firstRange = 4;
    f.m_lastRange = 7;
    f.m_imageFlag = true;
    f.setImageSize(3, 2);
    // Gives the coder a run of two, a lone zero, two plain values, and a 1 that is stored as zero.
    f.m_pixels = {0, 0, 9, 0, 200, 1};
    return f;
}

// The stored form of sampleFrame, written out field by field. Its first 110 bytes end just before
// the range count, and other tests cut it at that point.
Bytes sampleType3Bytes()
{
    Bytes b;
    // The bool m_param2 takes four bytes here, hence u32(1).
    b.u16(1).u8(0x11).u32(1).u8(0x13).u8(0x14).f32(1487.5f);
    for (int i = 0; i < 6; ++i)
        b.u16(uint16_t(0x2100 + i));
    b.u32(0x31323334).u16(0x4142).f32(130.0f).u16(0x5152).u16(0x6162).u32(0x71727374).u32(0x81828384);
    // The speed of sound is stored a second time, between the sample rate block and the device id.
    b.u32(25000).u16(2).f32(1487.5f).u16(0x0907).u16(0xA1A2).u16(0xB1B2).u16(0x0034);
    b.raw({1, 2, 3, 4}).u16(0xC1C2).u16(0x0100);
    b.f64(1706745599.5).f64(1.25).f64(-2.5).f64(1490.0);
    // The image type and flag come first, then the range count, the beam and range limits, and the
    // beam count just before the bearings. The beam count appears again after them.
    b.u32(7).u8(1).u32(3).i32(0).i32(2).i32(4).i32(7).u32(1).u32(2);
    b.f64(0.5).f64(-0.5).u32(2);
    // pixels 0 0 9 | 0 200 1: run of 2, 9, single low, 200, single low, marker
    b.u32(8).raw({0x00, 0x02, 0x09, 0x01, 0xC8, 0x01, 0x02, 0x02});
    b.u32(0);
    return b;
}

TEST(PingRecord, StoresTheLayoutByteForByte)
{
    CPingRecordECDType3 r;
    sampleFrame().SaveToECDRecord(r);
    const std::vector<uint8_t> expected = sampleType3Bytes().get();
    // 146 bytes of fixed fields, 16 for two bearings, 8 of coded pixels and 4 for the closing
    // word.
    ASSERT_EQ(expected.size(), 146u + 16u + 8u + 4u);
    EXPECT_EQ(stored(r), expected);
}

TEST(PingRecord, LoadsIntoAFrame)
{
    size_t left = 99;
    auto r = loaded<CPingRecordECDType3>(sampleType3Bytes().get(), &left);
    EXPECT_EQ(left, 0u);
    CTgtImg f;
    f.LoadFromECDRecord(r);
    const CTgtImg want = sampleFrame();
    EXPECT_EQ(f.m_header.m_param6, want.m_header.m_param6);
    EXPECT_EQ(f.m_header.m_param11, want.m_header.m_param11);
    EXPECT_EQ(f.m_header.m_deviceId, 0x0907);
    EXPECT_EQ(f.m_header.m_modeHigh, 0x0100);
    EXPECT_EQ(f.m_header.m_param15, 0xC1C2);
    EXPECT_TRUE(f.m_header.m_param2);
    EXPECT_FLOAT_EQ(f.m_header.m_aperture, 130.0f);
    EXPECT_DOUBLE_EQ(f.m_header.m_pingTime, 1706745599.5);
    EXPECT_DOUBLE_EQ(f.m_header.m_param17, -2.5);
    EXPECT_EQ(f.m_header.m_bearings, want.m_header.m_bearings);
    EXPECT_EQ(f.m_imageType, 7u);
    EXPECT_TRUE(f.m_imageFlag);
    EXPECT_EQ(f.m_firstRange, 4);
    EXPECT_EQ(f.m_lastRange, 7);
    EXPECT_EQ(f.m_rangeCount, 3u);
    EXPECT_EQ(f.m_beamCount, 2u);
    // The last pixel was 1 in sampleFrame and returns as 0, because the coding keeps no difference
    // between values below 3. Comparing with want.m_pixels would therefore fail.
    EXPECT_EQ(f.m_pixels, (std::vector<uint8_t>{0, 0, 9, 0, 200, 0}));
}

TEST(PingRecord, ZeroBeamsStoreNoBearingsAndNoPixels)
{
    CTgtImg f;
    f.setImageSize(5, 0);
    CPingRecordECDType3 r;
    f.SaveToECDRecord(r);
    const std::vector<uint8_t> bytes = stored(r);
    // Without beams the record ends after its fixed fields: bearings, coded pixels and the closing
    // word are all absent.
    ASSERT_EQ(bytes.size(), 146u);
    Bytes tail;
    tail.u32(5).i32(0).i32(0).i32(0).i32(0).u32(0).u32(0).u32(0).u32(0);
    // The last 36 bytes are nine four-byte fields, of which just the range count is nonzero.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 110, bytes.end()), tail.get());
}

TEST(ExtensionRecord, StoresLayouts52And33)
{
    CTgtImg f;
    f.setImageSize(2, 1);
    f.m_ext1 = 0x0102;
    f.m_rangeCompression = 3;
    // Only the low 16 bits of this value and of m_sonarTypeCode are stored: 0x00050002 is written
    // as 0x0002, and 0x00010203 as 0x0203.
    f.m_sonarFamily = 0x00050002;
    f.m_ext2 = 0x0304;
    f.m_gain = 55;
    f.m_ext4 = 4;
    f.m_ext5 = 5;
    f.m_ext6 = 0x06060606;
    f.m_ext7 = 7;
    f.m_sonarTypeCode = 0x00010203;
    f.m_ext8 = 8;
    f.m_ext9 = 9;
    f.m_rangeExtras = {{10, 11}, {12, 13}};
    // Two extras for two range lines; a load with differing numbers is refused.
    f.m_rangeExtraCount = 2;

    CPingExtRecordECDType4 r;
    f.SaveToECDRecord(r);
    Bytes v52;
    // After the zero come the version 52, the header length 38, the count and the element size.
    // The length includes the count and element size: 8 bytes for those, 10 for five words, 16 for
    // two doubles, 2 for the type code and 2 single bytes.
    v52.u32(0).u32(52).u32(38).u32(2).u32(4).u16(0x0102).u16(3).u16(0x0002).u16(0x0304).u16(55);
    v52.f64(0).f64(0).u16(0x0203).u8(8).u8(9);
    v52.u16(10).u16(11).u16(12).u16(13);
    EXPECT_EQ(stored(r), v52.get());

    // The same frame now stores version 33, which carries m_ext4 to m_ext7 in place of the
    // doubles, the type code, m_ext8 and m_ext9. Its header length is 8 + 10 + 7 = 25.
    f.m_legacyExtension = 1;
    f.SaveToECDRecord(r);
    Bytes v33;
    v33.u32(0).u32(33).u32(25).u32(2).u32(4).u16(0x0102).u16(3).u16(0x0002).u16(0x0304).u16(55);
    v33.u8(4).u8(5).u32(0x06060606).u8(7);
    v33.u16(10).u16(11).u16(12).u16(13);
    EXPECT_EQ(stored(r), v33.get());

    CTgtImg back;
    // The target needs its two range lines before the load, or the two extras would not match.
    back.setImageSize(2, 1);
    back.LoadFromECDRecord(loaded<CPingExtRecordECDType4>(v33.get()));
    EXPECT_EQ(back.m_legacyExtension, 1u);
    EXPECT_EQ(back.m_ext6, 0x06060606u);
    // Not the 0x00050002 set above, since the upper half was never stored.
    EXPECT_EQ(back.m_sonarFamily, 2u);
    EXPECT_EQ(back.m_gain, 55);
    EXPECT_EQ(back.m_rangeExtras, f.m_rangeExtras);
    EXPECT_EQ(back.m_rangeExtraCount, 2u);
}

TEST(ExtensionRecord, ReadsOlderAndShortenedLayouts)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::function<void(const CTgtImg&)> check;
    };
    // In these payloads a nonzero first word is itself the number of extras, while a zero is
    // followed by the version and header length.
    const std::vector<Case> cases = {
        {"oldest layout: count and element size only",
         Bytes().u32(1).u32(4).u16(0x0A0B).u16(0x0C0D).get(),
         [](const CTgtImg& f) {
             EXPECT_EQ(f.m_legacyExtension, 0u);
             // The gain and the compression are not in these bytes; 10 and 1 are what a layout
             // without them yields.
             EXPECT_EQ(f.m_gain, 10);
             EXPECT_EQ(f.m_rangeCompression, 1);
             ASSERT_EQ(f.m_rangeExtras.size(), 1u);
             EXPECT_EQ(f.m_rangeExtras[0], (SRangeExtra{0x0A0B, 0x0C0D}));
         }},
        {"version 52 with header length 18 stops after the gain",
         Bytes().u32(0).u32(52).u32(18).u32(0).u32(4).u16(1).u16(2).u16(3).u16(4).u16(77).get(),
         [](const CTgtImg& f) {
             // Length 18 is 8 bytes of count and element size plus five words, the last being the
             // gain. Later fields are absent and come out as zero.
             EXPECT_EQ(f.m_gain, 77);
             EXPECT_EQ(f.m_sonarFamily, 3u);
             EXPECT_EQ(f.m_sonarTypeCode, 0u);
             EXPECT_EQ(f.m_ext8, 0);
         }},
        {"unknown header bytes are skipped",
         Bytes().u32(0).u32(20).u32(19).u32(1).u32(4).u16(1).u16(2).u16(3).u16(4).raw({9, 9, 9}).u16(5).u16(6).get(),
         [](const CTgtImg& f) {
             EXPECT_EQ(f.m_gain, 10); // version 20 carries no gain
             ASSERT_EQ(f.m_rangeExtras.size(), 1u);
             // Length 19 leaves three bytes after the four words. Reading 5 and 6 here proves that
             // they were passed over.
             EXPECT_EQ(f.m_rangeExtras[0], (SRangeExtra{5, 6}));
         }},
        {"padded elements swap their halves",
         Bytes().u32(0).u32(52).u32(12).u32(1).u32(6).u16(1).u16(2).u16(0x1111).u16(0x2222).u16(0xFFFF).get(),
         [](const CTgtImg& f) {
             ASSERT_EQ(f.m_rangeExtras.size(), 1u);
             // Element size 6 means two bytes of padding after each pair. The stored order 0x1111,
             // 0x2222 comes back reversed, unlike the four-byte elements in the other cases.
             EXPECT_EQ(f.m_rangeExtras[0], (SRangeExtra{0x2222, 0x1111}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t left = 99;
        auto r = loaded<CPingExtRecordECDType4>(c.bytes, &left);
        EXPECT_EQ(left, 0u);
        CTgtImg f;
        // Preset to 1 so that the 0 expected by the first case must come from the load.
        f.m_legacyExtension = 1;
        // One range line matches the cases with one extra; the second case shows that a count of
        // zero is accepted as well.
        f.setImageSize(1, 1);
        f.LoadFromECDRecord(r);
        c.check(f);
    }
}

TEST(ExtensionRecord, RefusesBadElementSizeAndMismatchedExtras)
{
    // Caught by hand because the message is checked too; ADD_FAILURE reports the case where
    // nothing is thrown.
    try {
        // Six bytes are enough for two elements of three, so the element size is refused and not a
        // short payload.
        loaded<CPingExtRecordECDType4>(Bytes().u32(2).u32(3).zeros(6).get());
        ADD_FAILURE() << "element size 3 accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "PIngEx serialization, padding less than zero");
    }

    CTgtImg f;
    f.setImageSize(3, 1);
    // Differs from the 10 that this layout yields, so the check below can see that the load had
    // begun to copy.
    f.m_gain = 1;
    auto r = loaded<CPingExtRecordECDType4>(Bytes().u32(2).u32(4).u32(0x00010001).u32(0x00020002).get());
    try {
        f.LoadFromECDRecord(r);
        ADD_FAILURE() << "two extras for three range lines accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Number of extra elements doesn't match number of ranges.");
    }
    EXPECT_EQ(f.m_gain, 10); // values already copied stay
    // setImageSize does not touch the extras, so the three zero pairs come from the load before it
    // threw. None of the two stored extras got in.
    EXPECT_EQ(f.m_rangeExtras, (std::vector<SRangeExtra>{{0, 0}, {0, 0}}));
}

TEST(ZoomRecord, DisabledWindowIsElevenBytesAndClearsTheZoom)
{
    CTgtImg f;
    f.m_header.m_chirp = true;
    f.m_header.m_zoomCode = 0x0506;
    CZoomRecordECDType5 r;
    f.SaveToECDRecord(r);
    // Two words, the chirp flag as four bytes, the zoom code and the enable byte make 2 + 2 + 4 +
    // 2 + 1 = 11.
    const std::vector<uint8_t> expected = Bytes().u16(2).u16(0).u32(1).u16(0x0506).u8(0).get();
    ASSERT_EQ(expected.size(), 11u);
    EXPECT_EQ(stored(r), expected);

    CTgtImg target;
    // The target starts with an enabled, filled window, so the empty one found below must be the
    // work of the load.
    target.m_header.m_zoomEnabled = 1;
    target.setZoomImageSize(2, 2);
    target.m_zoomFirstBeam = 3;
    target.LoadFromECDRecord(loaded<CZoomRecordECDType5>(expected));
    EXPECT_TRUE(target.m_zoomPixels.empty());
    EXPECT_EQ(target.m_zoomFirstBeam, 0);
    EXPECT_EQ(target.m_header.m_zoomEnabled, 0);
    EXPECT_TRUE(target.m_header.m_chirp);
}

TEST(ZoomRecord, EnabledWindowRoundTrip)
{
    CTgtImg f;
    CPingHeader& h = f.m_header;
    h.m_zoomCode = 3;
    h.m_zoomEnabled = 1;
    h.m_zoomValueA = 0.25;
    h.m_zoomValueB = 0.75;
    h.m_zoomCompression = 2;
    h.m_zoomWord = 0x0A0B;
    h.m_zoomScale = 2.5;
    f.m_zoomFirstBeam = 10;
    f.m_zoomLastBeam = 13;
    f.m_zoomFirstRange = 20;
    f.m_zoomLastRange = 22;
    f.setZoomImageSize(2, 3);
    f.m_zoomPixels = {1, 2, 3, 4, 5, 6};
    CZoomRecordECDType5 r;
    f.SaveToECDRecord(r);
    Bytes expected;
    expected.u16(2).u16(0).u32(0).u16(3).u8(1).f64(0.25).f64(0.75).u16(2).u16(0x0A0B).f64(2.5);
    // The line count comes before the limits and the beam count after them. Zoom pixels follow as
    // plain bytes, without the run-length coding of the main image.
    expected.u32(2).i32(10).i32(13).i32(20).i32(22).u32(3).raw({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(stored(r), expected.get());

    CTgtImg back;
    back.LoadFromECDRecord(loaded<CZoomRecordECDType5>(expected.get()));
    EXPECT_EQ(back.m_zoomPixels, f.m_zoomPixels);
    EXPECT_EQ(back.m_zoomLastRange, 22);
    EXPECT_DOUBLE_EQ(back.m_header.m_zoomScale, 2.5);
    EXPECT_EQ(back.m_header.m_zoomWord, 0x0A0B);
}

TEST(ZoomRecord, ReadsVersionOneLayout)
{
    Bytes v1;
    // Here two filler bytes stand where version 2 has its two doubles, and three more doubles
    // follow the scale. The 0xEE and 9 values would be noticed if they landed in a checked field.
    v1.u16(1).u16(0).u32(0).u16(3).u8(1).raw({0xEE, 0xEE}).u16(4).u16(5).f64(3.5).f64(9).f64(9).f64(9);
    v1.u32(1).i32(0).i32(2).i32(0).i32(1).u32(2).raw({7, 8});
    size_t left = 99;
    auto r = loaded<CZoomRecordECDType5>(v1.get(), &left);
    // Zero bytes left shows that the filler and the three extra doubles were consumed, not just
    // ignored.
    EXPECT_EQ(left, 0u);
    EXPECT_DOUBLE_EQ(r.m_zoomValueA, 0.0);
    EXPECT_EQ(r.m_zoomCompression, 4);
    EXPECT_DOUBLE_EQ(r.m_zoomScale, 3.5);
    EXPECT_EQ(r.m_zoomPixels, (std::vector<uint8_t>{7, 8}));
}

TEST(ListRecord, StoresTwentyBytesPerEntryAndKeepsPositions)
{
    CTgtImg f;
    SListEntry e;
    e.value1 = 0x01020304;
    e.value2 = 5;
    e.value3 = -1.5;
    e.value4 = 0x0607;
    e.value5 = 8;
    e.value6 = 9;
    // Set although the record has no place for it: an entry takes 4 + 4 + 8 + 2 + 1 + 1 = 20 bytes
    // without the position.
    e.position = {1, 2, 3};
    f.m_header.m_listEntries = {e};
    CListRecordECDType2 r;
    f.SaveToECDRecord(r);
    const std::vector<uint8_t> expected =
        Bytes().u32(1).u32(0x01020304).u32(5).f64(-1.5).u16(0x0607).u8(8).u8(9).get();
    EXPECT_EQ(stored(r), expected);

    CTgtImg back;
    // The entry exists before the load and has its own position, to show that loading fills in the
    // stored fields and leaves the position alone.
    back.m_header.m_listEntries.resize(1);
    back.m_header.m_listEntries[0].position = {4, 5, 6};
    back.LoadFromECDRecord(loaded<CListRecordECDType2>(expected));
    ASSERT_EQ(back.m_header.m_listEntries.size(), 1u);
    EXPECT_EQ(back.m_header.m_listEntries[0].value4, 0x0607);
    EXPECT_DOUBLE_EQ(back.m_header.m_listEntries[0].value3, -1.5);
    EXPECT_DOUBLE_EQ(back.m_header.m_listEntries[0].position.z, 6.0);
}

// Every proper prefix of a valid payload is refused without reading past it.
TEST(FrameRecordCorruption, TruncatedPayloadsAreRefused)
{
    CTgtImg zoomed;
    // A disabled window would store 11 bytes and no pixels, leaving far fewer places to cut.
    zoomed.m_header.m_zoomEnabled = 1;
    zoomed.setZoomImageSize(2, 2);
    zoomed.m_zoomPixels = {1, 2, 3, 4};
    CZoomRecordECDType5 zoom;
    zoomed.SaveToECDRecord(zoom);

    const std::vector<std::pair<const char*, std::function<void(ecd::ByteReader&)>>> kinds = {
        {"type 3", [](ecd::ByteReader& in) { CPingRecordECDType3().load(in); }},
        {"type 4", [](ecd::ByteReader& in) { CPingExtRecordECDType4().load(in); }},
        {"type 5", [](ecd::ByteReader& in) { CZoomRecordECDType5().load(in); }},
        {"type 2", [](ecd::ByteReader& in) { CListRecordECDType2().load(in); }},
    };
    // The order must match kinds, since the loop pairs them by index. The 30 zeros complete a
    // 38-byte header after its count and element size, and the 40 zeros are two list entries.
    const std::vector<uint8_t> payloads[] = {
        sampleType3Bytes().get(),
        Bytes().u32(0).u32(52).u32(38).u32(1).u32(4).zeros(30).u16(1).u16(2).get(),
        stored(zoom),
        Bytes().u32(2).zeros(40).get(),
    };
    for (size_t k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(kinds[k].first);
        const std::vector<uint8_t>& full = payloads[k];
        {
            // The whole payload has to load first; otherwise a malformed one would make its
            // prefixes throw for the wrong reason.
            ecd::ByteReader whole(full);
            EXPECT_NO_THROW(kinds[k].second(whole));
        }
        // Starts at 0, so an empty payload is tried as well, and stops one byte short of the full
        // one.
        for (size_t n = 0; n < full.size(); ++n) {
            // A copy of exactly n bytes, so the sanitizer sees any read past it.
            std::vector<uint8_t> prefix(full.begin(), full.begin() + long(n));
            ecd::ByteReader in(prefix.data(), prefix.size());
            EXPECT_THROW(kinds[k].second(in), ecd::TruncatedRecord) << "prefix of " << n << " bytes";
        }
    }
}

TEST(FrameRecordCorruption, HostileCountsAreRefusedBeforeAllocation)
{
    // Keeps the 110 valid bytes before the range count and rebuilds the rest, so a case differs
    // only in the counts it passes. The coded block is five bytes long: three pixels of 5 and the
    // end marker.
    auto type3With = [](uint32_t rangeCount, uint32_t beamCount, uint32_t coded) {
        std::vector<uint8_t> bytes = sampleType3Bytes().get();
        bytes.resize(110);
        Bytes tail;
        tail.u32(rangeCount).i32(0).i32(0).i32(0).i32(0).u32(0).u32(beamCount);
        bytes.insert(bytes.end(), tail.get().begin(), tail.get().end());
        // Writes two bearings at most, so a huge beam count finds too few bytes and the test's own
        // payload stays small.
        for (uint32_t i = 0; i < std::min<uint32_t>(beamCount, 2); ++i)
            bytes.insert(bytes.end(), 8, 0);
        Bytes rest;
        rest.u32(beamCount).u32(coded).raw({5, 5, 5, 0x02, 0x02}).u32(0);
        bytes.insert(bytes.end(), rest.get().begin(), rest.get().end());
        return bytes;
    };
    struct Case {
        const char* name;
        std::function<void()> load;
    };
    // In the pixel cases, 0x40000000 lines by 2 beams ask for 2^31 pixels. With 1000 lines the
    // product is just 2000, but five coded bytes can stand for at most 255 + 255 + 1 = 511.
    const std::vector<Case> cases = {
        {"beam count beyond the bytes", [&] { loaded<CPingRecordECDType3>(type3With(1, 0xFFFFFFFF, 5)); }},
        {"range lines without beams", [&] { loaded<CPingRecordECDType3>(type3With(0xFFFFFFFF, 0, 5)); }},
        {"one range line without beams", [&] { loaded<CPingRecordECDType3>(type3With(1, 0, 5)); }},
        {"beams without range lines", [&] { loaded<CPingRecordECDType3>(type3With(0, 2, 5)); }},
        {"pixel product over the cap", [&] { loaded<CPingRecordECDType3>(type3With(0x40000000, 2, 5)); }},
        {"pixels more than the coded block can hold", [&] { loaded<CPingRecordECDType3>(type3With(1000, 2, 5)); }},
        {"coded length beyond the bytes", [&] { loaded<CPingRecordECDType3>(type3With(1, 2, 0xFFFFFFF0)); }},
        {"extras beyond the bytes",
         [] { loaded<CPingExtRecordECDType4>(Bytes().u32(0xFFFFFFFF).u32(4).zeros(8).get()); }},
        {"huge element size", [] { loaded<CPingExtRecordECDType4>(Bytes().u32(2).u32(0xFFFFFFFF).zeros(8).get()); }},
        {"header length beyond the bytes",
         [] { loaded<CPingExtRecordECDType4>(Bytes().u32(0).u32(52).u32(0xFFFFFFFF).zeros(16).get()); }},
        {"list entries beyond the bytes", [] { loaded<CListRecordECDType2>(Bytes().u32(0x10000000).zeros(20).get()); }},
        {"zoom window beyond the bytes",
         [] {
             // The 28 zeros fill the two doubles, two words and scale. A product of 0x10000 by
             // 0x10000 is 2^32, which in 32 bits would wrap to 0 and look like an empty window.
             loaded<CZoomRecordECDType5>(Bytes().u16(2).u16(0).u32(0).u16(0).u8(1).zeros(28)
                                             .u32(0x10000).i32(0).i32(0).i32(0).i32(0).u32(0x10000).zeros(8).get());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exact type matters: an allocation failure caused by an unchecked count would throw
        // something else and fail the test.
        EXPECT_THROW(c.load(), ecd::TruncatedRecord);
    }
}

} // namespace

namespace {

TEST(FrameRecordCorruption, WideFrameCannotInflateTheZoomWindow)
{
    // 2^21 stored zoom bytes are present, but at 255 bytes per pixel the
    // frame's window would need over 500 MB.
    Bytes zoom;
    zoom.u16(2).u16(0).u32(0).u16(0).u8(1).f64(0).f64(0).u16(1).u16(0).f64(1.5);
    zoom.u32(1024).i32(0).i32(2048).i32(0).i32(1024).u32(2048).zeros(size_t(1) << 21);
    // This load succeeds because 1024 by 2048 is exactly the 2^21 bytes present; the refusal has
    // to come later, when the frame's pixel depth is applied.
    auto record = loaded<CZoomRecordECDType5>(zoom.get());
    CTgtImg wide;
    wide.m_bytesPerPixel = 255;
    // 255 times 2^21 is 534,773,760 bytes, against 2,097,152 in the record.
    EXPECT_THROW(wide.LoadFromECDRecord(record), ecd::TruncatedRecord);
    // The same record fits a frame with its initial depth, so the refusal above is due to the
    // depth and not to the record.
    CTgtImg narrow;
    narrow.LoadFromECDRecord(record);
    EXPECT_EQ(narrow.m_zoomPixels.size(), size_t(1) << 21);
}

} // namespace
