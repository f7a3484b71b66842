// Data-file and flat forms of every record, against bytes written out from
// the layout tables.
#include "ArchiveHelpers.h"
#include "ByteBuilder.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>

using namespace VQF;
using vqftest::Bytes;

namespace {

// magic 2A, version 2, length 0x123, time 1.5 s, type t, device 0x0203, node 0x0405, extra 0x0607
const std::vector<uint8_t> kHeaderTail = {0x03, 0x02, 0x05, 0x04, 0x07, 0x06};
// Spells out the header byte by byte, little-endian: the length 0x123 is 23 01 00 00, and the time
// 1.5 is the double 0x3FF8000000000000, six zero bytes and then F8 3F. The type is byte 14 and the
// tail fills bytes 15 to 20.
std::vector<uint8_t> headerBytes(uint8_t type)
{
    std::vector<uint8_t> h = {0x2A, 0x02, 0x23, 0x01, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, type};
    h.insert(h.end(), kHeaderTail.begin(), kHeaderTail.end());
    return h;
}
// Sets the same values as headerBytes(), so the two must be changed together. Magic and version
// are left to the header's defaults.
void fillHeader(GCiHeader& h, uint8_t type)
{
    h.length = 0x123;
    h.time = 1.5;
    h.type = type;
    h.deviceId = 0x0203;
    h.nodeId = 0x0405;
    h.extra = 0x0607;
}

GLogTargetImage rawImage()
{
    GLogTargetImage t;
    fillHeader(t.header, 0);
    GMainImage& m = t.mainImage;
    m.compression = 1;
    m.rangeCompression = 2;
    m.firstRangeLine = 1;
    m.lastRangeLine = 3;
    m.firstBeam = 0;
    m.lastBeam = 2;
    m.pixels = {0x10, 0x20, 0x30, 0x40};
    m.bearings = {0.5, -0.5};
    m.pingWord1 = 1;
    m.pingWord2 = 2;
    m.pingWord3 = 3;
    m.pingValue = 2.0;
    m.pingFlags = 0x0100;
    m.pingScale = 0.25f;
    m.pingWord4 = 7;
    m.pingSwitch = true;
    m.sonarFamily = 2;
    m.sonarModel = 9;
    return t;
}

// Ping fields of rawImage() in stored order (31 bytes).
Bytes& pingTail(Bytes& b)
{
    // The sizes are 3 × 4 + 8 + 2 + 4 + 2 + 3 × 1 = 31. The raw runs are the double 2.0 and the
    // float 0.25 (0x3E800000), lowest byte first. It appends to the caller's builder and returns
    // that same one.
    return b.u32(1).u32(2).u32(3).raw({0, 0, 0, 0, 0, 0, 0, 0x40}).u16(0x0100).raw({0, 0, 0x80, 0x3E}).u16(7).u8(1).u8(2).u8(9);
}

} // namespace

TEST(RecordLayout, HeaderIs21PackedBytesInFieldOrder)
{
    GCiHeader h;
    fillHeader(h, 1);
    // Copies the object's own memory, so padding between the fields would show up here; the saved
    // form is then held to the same bytes.
    std::vector<uint8_t> memory(reinterpret_cast<uint8_t*>(&h), reinterpret_cast<uint8_t*>(&h) + 21);
    EXPECT_EQ(memory, headerBytes(1));
    EXPECT_EQ(vqftest::saveToBytes(h), headerBytes(1));

    GCiHeader fresh;
    // A header nobody has filled must be zero except for magic and version, as the other tests set
    // neither.
    std::vector<uint8_t> freshBytes(reinterpret_cast<uint8_t*>(&fresh), reinterpret_cast<uint8_t*>(&fresh) + 21);
    std::vector<uint8_t> expected(21, 0);
    expected[0] = 0x2A;
    expected[1] = 0x02;
    EXPECT_EQ(freshBytes, expected);
}

TEST(RecordLayout, WrongMagicIsRefusedOnSaveAndLoad)
{
    GCiHeader h;
    h.magic = 0x2B;
    try {
        vqftest::saveToBytes(h);
        FAIL() << "saved a header without its magic";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Common interface header not found or version don't match");
    }
    auto bytes = headerBytes(1);
    bytes[0] = 0x00;
    vqftest::DecodedRecord d;
    EXPECT_THROW(vqftest::decodeBytes(bytes, d), std::runtime_error);
}

TEST(RecordLayout, V4ReplyDataFileForm)
{
    GLogV4ReplyMessage r;
    fillHeader(r.header, 1);
    r.data.payloadVersion = 3;
    r.data.payloadLength = 4;
    r.data.payloadKind = 2;
    r.data.payload = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE};   // only the first L bytes are stored
    r.replayWord = 77;
    // The stored length is 4, so the fifth payload byte 0xEE is missing here, and the replay word
    // 77 leaves no trace. The total is 21 + 5 + 4 = 30 bytes.
    std::vector<uint8_t> expected = Bytes().raw(headerBytes(1)).raw({0x03, 0x00, 0x04, 0x00, 0x02, 0xAA, 0xBB, 0xCC, 0xDD});
    EXPECT_EQ(vqftest::saveToBytes(r), expected);

    vqftest::DecodedRecord d;
    vqftest::decodeBytes(expected, d);
    // The decoder hands out a pointer to its own member for the kind it found, so the address
    // shows which kind was chosen.
    ASSERT_EQ(d.record, &d.decoder.v4);
    EXPECT_EQ(d.decoder.v4.data.payload, (std::vector<uint8_t>{0xAA, 0xBB, 0xCC, 0xDD}));
    EXPECT_EQ(d.decoder.v4.data.payloadKind, 2);
    // The node id starts at the odd offset 17 of the packed header; the cast gives the macro a
    // plain value instead of a misaligned field.
    EXPECT_EQ(uint16_t(d.decoder.v4.header.nodeId), 0x0405);
    EXPECT_EQ(d.consumed, expected.size());
}

TEST(RecordLayout, VideoDataFileForm)
{
    GLogCompressRecord r;
    fillHeader(r.header, 2);
    r.frame.bytes = {1, 2, 3};
    // Version 1, the 32-bit frame word, a 32-bit count of 3, then the bytes. The frame word was
    // never set above, so 255 is its default.
    std::vector<uint8_t> expected =
        Bytes().raw(headerBytes(2)).raw({0x01, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 1, 2, 3});
    EXPECT_EQ(vqftest::saveToBytes(r), expected);

    vqftest::DecodedRecord d;
    vqftest::decodeBytes(expected, d);
    ASSERT_EQ(d.record, &d.decoder.video);
    EXPECT_EQ(d.decoder.video.frame.bytes, r.frame.bytes);
    EXPECT_EQ(d.decoder.video.frame.frameWord, 255u);
}

TEST(RecordLayout, StatusMessageStores239BytesAndDropsMemoryOnlyTail)
{
    LumoraSonarStatusMessage s;
    fillHeader(s.header, 3);
    s.status.firmwareVersion0 = 0x0102;
    s.status.readings[0] = 1.0;
    s.status.packetWords[0] = 0x11223344;   // offset 149
    s.status.sonarClock = 0x60000000;       // offset 203
    s.status.flag = true;                    // offset 215
    // Filled with a visible pattern so that a tail wrongly stored would change the size and the
    // bytes.
    std::memset(s.status.memoryOnly, 0x5A, sizeof s.status.memoryOnly);

    // Starts from zeros and patches in what differs: the fields set above, and two defaults that
    // are not zero, at byte 8 and at bytes 185 to 187.
    std::vector<uint8_t> body(216, 0);
    body[0] = 0x02, body[1] = 0x01;
    body[8] = 0xFF;                                   // reset value of the R165 status bits
    // The readings start at offset 9; the double 1.0 is 0x3FF0000000000000, so only its bytes 6
    // and 7 are not zero.
    body[9 + 6] = 0xF0, body[9 + 7] = 0x3F;           // 1.0
    body[149] = 0x44, body[150] = 0x33, body[151] = 0x22, body[152] = 0x11;
    body[185] = 0xFF, body[186] = 0xFF, body[187] = 0xFF;   // subnet mask 0x00FFFFFF
    body[203 + 3] = 0x60;
    body[215] = 1;
    std::vector<uint8_t> expected = Bytes().raw(headerBytes(3)).u16(1).raw(body);
    // 21 header bytes, a 2-byte version and 216 bytes of status.
    ASSERT_EQ(expected.size(), 239u);
    EXPECT_EQ(vqftest::saveToBytes(s), expected);

    vqftest::DecodedRecord d;
    vqftest::decodeBytes(expected, d);
    ASSERT_EQ(d.record, &d.decoder.status);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&d.decoder.status.status);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 216), body);
    // The 16 bytes behind the stored part held 0x5A when saved and are zero after loading, as
    // nothing in the file fills them.
    EXPECT_EQ(std::vector<uint8_t>(bytes + 216, bytes + 232), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(d.decoder.status.size(), 259u);
}

TEST(RecordLayout, RawTargetImageDataFileForm)
{
    Bytes b;
    // Between the common header and the image block come the record version 1 and its tag 0xEFEF;
    // 0xDEDE closes the record.
    b.raw(headerBytes(0)).u16(1).u16(0xEFEF);
    // image block: version, first/last range line, range compression, first/last beam, compression, n, data
    b.u16(3).u32(1).u32(3).u16(2).u32(0).u32(2).u16(1).u32(4).raw({0x10, 0x20, 0x30, 0x40});
    // One double per beam, and their number is not stored: it follows from the beam span 2 - 0.
    b.f64(0.5).f64(-0.5);
    pingTail(b);
    b.u8(0);          // zoom disabled: one byte
    b.u16(0xDEDE);
    EXPECT_EQ(vqftest::saveToBytes(rawImage()), b.get());

    vqftest::DecodedRecord d;
    vqftest::decodeBytes(b, d);
    ASSERT_EQ(d.record, &d.decoder.image);
    const GMainImage& m = d.decoder.image.mainImage;
    EXPECT_EQ(m.pixels, (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x40}));
    EXPECT_EQ(m.bearings, (std::vector<double>{0.5, -0.5}));
    EXPECT_EQ(m.pingScale, 0.25f);
    EXPECT_EQ(m.sonarModel, 9);
    EXPECT_EQ(d.consumed, b.get().size());
}

TEST(RecordLayout, EnabledZoomImageFollowsItsFields)
{
    GLogTargetImage t = rawImage();
    // First and last beam are now both 0. A zero span means no pixels and no bearings, so the
    // stored count is 0 and the ping fields follow at once.
    t.mainImage.lastBeam = 0;   // empty main block, no bearings
    t.mainImage.pixels.clear();
    t.mainImage.bearings.clear();
    t.zoomImage.zoomEnabled = true;
    t.zoomImage.zoomWord = 5;
    t.zoomImage.zoomValue = 0.75;
    t.zoomImage.compression = 1;
    t.zoomImage.firstBeam = 4;
    t.zoomImage.lastBeam = 5;
    t.zoomImage.firstRangeLine = 0;
    t.zoomImage.lastRangeLine = 2;
    t.zoomImage.pixels = {7, 8};

    Bytes b;
    b.raw(headerBytes(0)).u16(1).u16(0xEFEF);
    b.u16(3).u32(1).u32(3).u16(2).u32(0).u32(0).u16(1).u32(0);
    pingTail(b);
    // With the flag set, the word and the value follow, then an image block like the main one. Its
    // span is 2 lines × 1 beam, two pixels, and no bearings come after it.
    b.u8(1).u16(5).f64(0.75);
    b.u16(3).u32(0).u32(2).u16(0).u32(4).u32(5).u16(1).u32(2).raw({7, 8});
    b.u16(0xDEDE);
    EXPECT_EQ(vqftest::saveToBytes(t), b.get());
}

TEST(RecordLayout, CompressedPixelsAreALevelOneZlibStream)
{
    GLogTargetImage t = rawImage();
    t.mainImage.compression = 0;
    t.mainImage.lastRangeLine = 101;   // 100 lines × 2 beams
    t.mainImage.pixels.assign(200, 0x33);
    auto bytes = vqftest::saveToBytes(t);

    // geometry as laid out, compression 0, then n and the stream
    std::vector<uint8_t> geometry = Bytes().u16(3).u32(1).u32(101).u16(2).u32(0).u32(2).u16(0);
    // The image block starts at 25, after the 21-byte header and the 4 bytes of version and tag.
    // Its geometry takes 22 bytes, so the count lies at 47 and the stream at 51.
    ASSERT_GT(bytes.size(), 25u + geometry.size() + 4);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 25, bytes.begin() + 25 + geometry.size()), geometry);
    uint32_t n;
    // Copied with memcpy because offset 47 is not aligned for a 32-bit read.
    std::memcpy(&n, bytes.data() + 25 + geometry.size(), 4);
    const uint8_t* stream = bytes.data() + 25 + geometry.size() + 4;
    EXPECT_EQ(stream[0], 0x78);   // deflate, 32 KiB window
    EXPECT_EQ(stream[1], 0x01);   // level 1
    std::vector<uint8_t> plain(200);
    uLongf plainSize = plain.size();
    ASSERT_EQ(uncompress(plain.data(), &plainSize, stream, n), Z_OK);
    EXPECT_EQ(plainSize, 200u);
    EXPECT_EQ(plain, std::vector<uint8_t>(200, 0x33));

    vqftest::DecodedRecord d;
    vqftest::decodeBytes(bytes, d);
    ASSERT_NE(d.record, nullptr);
    EXPECT_EQ(d.decoder.image.mainImage.pixels, std::vector<uint8_t>(200, 0x33));
}

TEST(RecordLayout, VersionTwoImageBlockHasNoCompressionField)
{
    std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6};
    std::vector<uint8_t> stream(64);
    uLongf streamSize = stream.size();
    ASSERT_EQ(compress2(stream.data(), &streamSize, pixels.data(), pixels.size(), 1), Z_OK);
    stream.resize(streamSize);

    Bytes b;
    b.raw(headerBytes(0)).u16(1).u16(0xEFEF);
    // The stream's length directly follows the last beam, where a version 3 block has its 2-byte
    // compression field. The span is 2 lines × 3 beams, which matches the six pixels and the three
    // bearings after them.
    b.u16(2).u32(0).u32(2).u16(1).u32(0).u32(3).u32(uint32_t(stream.size())).raw(stream);
    b.f64(1).f64(2).f64(3);
    b.u32(0).u32(0).u32(0).f64(0).u16(0).f32(0).u16(0).u8(0).u8(0).u8(0);
    b.u8(0).u16(0xDEDE);

    vqftest::DecodedRecord d;
    vqftest::decodeBytes(b, d);
    ASSERT_NE(d.record, nullptr);
    EXPECT_EQ(d.decoder.image.mainImage.imageVersion, 2);
    // The block does not state a compression; the decoder reports 0 and inflates the stream.
    EXPECT_EQ(d.decoder.image.mainImage.compression, 0);
    EXPECT_EQ(d.decoder.image.mainImage.pixels, pixels);
    EXPECT_EQ(d.consumed, b.get().size());
}

TEST(RecordLayout, RecordHeaderVersionAndTagMustMatch)
{
    struct Case { uint16_t version, tag; bool decoded; bool throws; };
    // Version 1 with 0xEFEF is decoded. Version 2 with 0xDFDF is accepted but gives no record and
    // does not throw. A version with the other one's tag, or an unknown version, throws.
    const Case cases[] = {{1, 0xEFEF, true, false}, {2, 0xDFDF, false, false}, {1, 0xDFDF, false, true},
                          {3, 0x0000, false, true}};
    for (const auto& c : cases) {
        auto bytes = vqftest::saveToBytes(rawImage());
        // Overwrites bytes 21 to 24 of a valid record, version and then tag, each with its low
        // byte first.
        bytes[21] = uint8_t(c.version), bytes[22] = uint8_t(c.version >> 8);
        bytes[23] = uint8_t(c.tag), bytes[24] = uint8_t(c.tag >> 8);
        vqftest::DecodedRecord d;
        if (c.throws) {
            EXPECT_THROW(vqftest::decodeBytes(bytes, d), std::runtime_error) << c.version;
        } else {
            vqftest::decodeBytes(bytes, d);
            EXPECT_EQ(d.record != nullptr, c.decoded) << c.version;
        }
    }
}

TEST(RecordLayout, LengthsBeyondTheBytesPresentAreRefusedBeforeUse)
{
    // Each case corrupts one count of an otherwise valid record.
    struct Case { const char* what; std::vector<uint8_t> bytes; };
    std::vector<Case> cases;
    cases.push_back({"V4 length 0xFFFF with 4 bytes",
                     Bytes().raw(headerBytes(1)).u16(3).u16(0xFFFF).u8(1).raw({1, 2, 3, 4})});
    cases.push_back({"video count 0xFFFFFFFF", Bytes().raw(headerBytes(2)).u16(1).u32(0).u32(0xFFFFFFFF).raw({1})});
    cases.push_back({"image n past the end", Bytes().raw(headerBytes(0)).u16(1).u16(0xEFEF).u16(3).u32(0).u32(1).u16(0)
                                                 .u32(0).u32(1).u16(1).u32(0x7FFFFFFF).raw({1})});
    // Both spans are 0xFFFFFFFF. Multiplied in 32 bits they would wrap to 1 and look harmless, so
    // this case fails if the pixel count is ever computed that narrowly.
    cases.push_back({"image spans of 2^32 × 2^32 with compressed data",
                     Bytes().raw(headerBytes(0)).u16(1).u16(0xEFEF).u16(3).u32(0).u32(0xFFFFFFFF).u16(0).u32(0)
                         .u32(0xFFFFFFFF).u16(0).u32(2).raw({0x78, 0x01})});
    // No lines means no pixels, so the image block itself is in order. The 60000 beams then call
    // for 480000 bytes of bearings, and only 2 are left.
    cases.push_back({"bearing table past the end", Bytes().raw(headerBytes(0)).u16(1).u16(0xEFEF).u16(3).u32(0).u32(0)
                                                       .u16(0).u32(0).u32(60000).u16(1).u32(0).raw({1, 2})});
    for (const auto& c : cases) {
        vqftest::DecodedRecord d;
        EXPECT_THROW(vqftest::decodeBytes(c.bytes, d), std::exception) << c.what;
    }
}

// The flat form has no record version, tag or closing tag, and its block puts both compression
// fields first and the beams before the range lines. A change to the data-file order must not
// carry over to it.
TEST(RecordLayout, FlatFormOfATargetImage)
{
    GLogTargetImage t = rawImage();
    Bytes b;
    b.raw(headerBytes(0));
    // flat image block: version, range compression, compression, beams, range lines, n, data
    b.u16(3).u16(2).u16(1).u32(0).u32(2).u32(1).u32(3).u32(4).raw({0x10, 0x20, 0x30, 0x40});
    b.f64(0.5).f64(-0.5);
    b.u32(1).u32(2).u32(3).f64(2.0).u16(0x0100).f32(0.25f).u16(7).u8(1).u8(2).u8(9);
    // A disabled zoom still writes flag, word and value, 1 + 2 + 8 bytes, but no image block. The
    // value 1.5 is the default, as rawImage() does not set it.
    b.u8(0).u16(0).f64(1.5);   // zoom disabled: 11 bytes
    // size() is an upper bound used to allocate the buffer; CopyTo() returns how much it really
    // wrote. Here that is 109 of 161 bytes.
    std::vector<uint8_t> out(t.size());
    ASSERT_GE(t.size(), b.get().size() + 26);
    uint32_t used = t.CopyTo(out.data());
    ASSERT_EQ(used, b.get().size());
    out.resize(used);
    EXPECT_EQ(out, b.get());

    GLogTargetImage back;
    EXPECT_EQ(back.CopyFrom(out.data(), out.size()), used);
    EXPECT_EQ(back.mainImage.pixels, t.mainImage.pixels);
    EXPECT_EQ(back.mainImage.bearings, t.mainImage.bearings);
    EXPECT_EQ(uint16_t(back.header.nodeId), 0x0405);
    EXPECT_EQ(back.zoomImage.zoomValue, 1.5);

    // One byte short anywhere: refused, nothing read past the end.
    for (size_t cut : {size_t(20), size_t(40), size_t(used - 1)}) {
        // The cuts fall inside the 21-byte header, inside the main image block, and one byte
        // before the end of the zoom value. Each must return 0, not the number of bytes read so
        // far.
        std::vector<uint8_t> shortCopy(out.begin(), out.begin() + cut);
        GLogTargetImage partial;
        EXPECT_EQ(partial.CopyFrom(shortCopy.data(), shortCopy.size()), 0u) << cut;
    }
}

TEST(RecordLayout, FlatImageBlockWithAZeroSpanCarriesNoData)
{
    GImage g;
    g.firstBeam = 3;
    g.lastBeam = 3;
    g.lastRangeLine = 10;
    g.pixels = {9, 9};
    std::vector<uint8_t> out(64);
    // Three 16-bit and five 32-bit fields make 26 bytes. The beam span is 3 - 3 = 0, so the two
    // pixels are not written although there are 10 lines.
    ASSERT_EQ(g.CopyTo(out.data()), 26u);
    out.resize(26);
    EXPECT_EQ(out, Bytes().u16(3).u16(0).u16(0).u32(3).u32(3).u32(0).u32(10).u32(0).get());
    GImage back;
    back.pixels = {1};
    EXPECT_EQ(back.CopyFrom(out.data(), out.size()), 26u);
    // Reading a block with a zero span does not touch the pixels already held, so an object that
    // is reused keeps its old ones.
    EXPECT_EQ(back.pixels, std::vector<uint8_t>{1});
}

TEST(RecordLayout, FlatImageBlockWithoutPixelsWritesItsGeometryOnly)
{
    // A raw plane read without its pixels (no span, so nothing was decoded)
    // and planes that never had any: each is written as its geometry alone
    // and reads back from it, a spanning raw plane as a blank one.
    struct Case {
        uint32_t lastBeam;
        uint16_t coding;
    } cases[] = { { 3, 1 }, { 8, 1 }, { 3, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "last beam " << c.lastBeam << ", coding " << c.coding);
        GImage g;
        g.compression = c.coding;
        g.firstBeam = 3;
        g.lastBeam = c.lastBeam;
        g.lastRangeLine = 10;
        // The filler is not zero, so a field that CopyTo() left unwritten would show up in the
        // comparison.
        std::vector<uint8_t> out(64, 0xAA);
        ASSERT_EQ(g.CopyTo(out.data()), 26u);
        out.resize(26);
        EXPECT_EQ(out, Bytes().u16(3).u16(0).u16(c.coding).u32(3).u32(c.lastBeam).u32(0).u32(10).u32(0).get());
        GImage back;
        EXPECT_EQ(back.CopyFrom(out.data(), out.size()), 26u);
        EXPECT_EQ(back.pixels, std::vector<uint8_t>(c.lastBeam == 3 ? 0 : 50, 0));
    }
}

TEST(RecordLayout, FlatPlaneGeometryIsBoundedOnlyWhereTheRecordHoldsThePixels)
{
    // A 512 x 512 plane whose record stores 16 bytes: zlib and raw planes are
    // decoded here and must hold their pixels; an H.264 plane (coding 2)
    // keeps them outside the record; a plane beyond the pixel maximum is
    // refused in every coding.
    struct Case {
        uint16_t coding;
        uint32_t lines;
        bool read;
    } cases[] = {
        { 0, 512, false }, { 1, 512, false }, { 2, 512, true }, { 2, (1u << 20) + 1, false },
    };
    // The plane needs 512 × 512 = 262144 pixels. The last case has 2^20 + 1 lines, that is 2^29 +
    // 512 pixels, and is refused even though coding 2 needs no pixels in the record.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "coding " << c.coding << ", lines " << c.lines);
        Bytes b;
        b.u16(3).u16(0).u16(c.coding).u32(0).u32(512).u32(0).u32(c.lines).u32(16).raw(std::vector<uint8_t>(16, 7));
        GImage plane;
        // An accepted plane uses its 26 bytes of geometry and the 16 stored bytes, 42 in all; a
        // refusal returns 0.
        EXPECT_EQ(plane.CopyFrom(b.get().data(), b.get().size()), c.read ? 42u : 0u);
        if (c.read) {
            EXPECT_EQ(plane.lastRangeLine, c.lines);
            EXPECT_TRUE(plane.pixels.empty()) << "nothing is sized from the geometry";
        }
    }
}

TEST(RecordLayout, SizesAndFlip)
{
    GLogTargetImage t = rawImage();
    // Four pixels, two bearings of 8 bytes and a fixed part of 72. The zoom image has no pixels
    // and counts its fixed 48; with the 21-byte header the whole comes to 161.
    EXPECT_EQ(t.mainImage.size(), 4u + 16u + 72u);
    EXPECT_EQ(t.zoomImage.size(), 48u);
    EXPECT_EQ(t.size(), 92u + 48u + 21u);
    t.FlipData();
    // Flipping reverses the whole plane, so lines and beams both change direction, and a second
    // flip restores it.
    EXPECT_EQ(t.mainImage.pixels, (std::vector<uint8_t>{0x40, 0x30, 0x20, 0x10}));
    t.FlipData();
    EXPECT_EQ(t.mainImage.pixels, (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x40}));
}

TEST(RecordLayout, CopiesAreDeep)
{
    GLogTargetImage a = rawImage();
    GLogTargetImage b = a;
    // Changed only after the copy was made; shared pixel storage would let the change show through
    // in b.
    a.mainImage.pixels[0] = 0;
    a.header.nodeId = 1;
    EXPECT_EQ(b.mainImage.pixels[0], 0x10);
    EXPECT_EQ(uint16_t(b.header.nodeId), 0x0405);
    LumoraSonarStatusMessage s;
    s.replayWord = 5;
    s.status.sonarId = 9;
    LumoraSonarStatusMessage c;
    c = s;
    EXPECT_EQ(uint16_t(c.status.sonarId), 9);
    // Assignment leaves the target's own replay word alone, so c keeps its initial 0 while the
    // status fields arrive.
    EXPECT_EQ(uint32_t(c.replayWord), 0u);   // the replay word is not copied
}
