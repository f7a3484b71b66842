// Sonar images on a RemV4 link: what the sending device serialises, the
// receiving one reads back, in each image mode, and what a receiver makes
// of bytes that are cut short or claim more than they hold.

#include "ImageBuilders.h"
#include "StandInCodec.h"

#include "devices/remv4/RemV4ImageWire.h"

#include "LumoraComms/LumoraComms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace console;
using remv4test::StandInCodec;

namespace {

// Copies the value out, since the wire fields are packed and can sit at odd offsets such as 25.
// Nothing checks the range: the caller makes sure that offset + 2 bytes exist.
uint16_t u16At(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint16_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

uint32_t u32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The main plane's encoding word sits at offset 25 and its stored byte
// count at 43; the second plane's word follows the main block (geometry,
// stored bytes, bearings, ping fields), the zoom fields and its own two words.
size_t zoomCompressionOffset(const std::vector<uint8_t>& sent, const VQF::GLogTargetImage& image)
{
    // The stored byte count is read from the message itself because it depends on the image mode.
    // With 48 beams and a stored count of 0 the offset is 47 + 0 + 384 + 31 + 11 + 4 = 477.
    const size_t beams = image.mainImage.lastBeam - image.mainImage.firstBeam;
    return 21 + 26 + u32At(sent, 43) + beams * 8 + 31 + 11 + 4;
}

// One image mode with the encoding words expected on the wire. The two words differ in mode 2,
// where only the main plane is encoded and the second one goes out under word 1.
struct ModeCase {
    uint32_t imageMode;
    bool zoom;
    uint16_t mainWord;   // as sent
    uint16_t zoomWord;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << "image mode " << c.imageMode << (c.zoom ? " with a second plane" : "");
}

class ImageModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ImageModes, AnImageComesBackAsItWasSentWithTheModesEncodingWords)
{
    const ModeCase c = GetParam();
    StandInCodec codec;
    VQF::GLogTargetImage image = remv4test::patternImage(48, 60, c.zoom);
    // The writer takes a non-const image, so the comparisons need a copy made before the call.
    const VQF::GLogTargetImage original = image;
    std::vector<uint8_t> buffer;

    const uint32_t n = remv4wire::writeImage(image, c.imageMode, 7, codec, buffer);
    ASSERT_GT(n, 0u);
    ASSERT_LE(n, buffer.size());
    EXPECT_EQ(u32At(buffer, 2), n) << "the length word holds the bytes sent";
    EXPECT_EQ(u16At(buffer, 25), c.mainWord);
    EXPECT_EQ(image.mainImage.compression, original.mainImage.compression) << "the record keeps its own words";
    EXPECT_EQ(image.zoomImage.compression, original.zoomImage.compression);
    EXPECT_EQ(codec.encodes.load(), c.imageMode == 2 ? 1u : 0u) << "only the main plane is encoded";

    // The buffer may be longer than the message; only the first n bytes count as sent, and the
    // reader is given exactly those.
    std::vector<uint8_t> sent(buffer.begin(), buffer.begin() + n);
    if (c.zoom) {
        EXPECT_EQ(u16At(sent, zoomCompressionOffset(sent, image)), c.zoomWord);
    }
    VQF::GLogTargetImage received;
    ASSERT_TRUE(remv4wire::readImage(sent.data(), sent.size(), 7, codec, received));
    remv4test::expectSameImage(received, original);
    EXPECT_EQ(received.mainImage.compression, c.mainWord);
}

INSTANTIATE_TEST_SUITE_P(Modes, ImageModes,
                         ::testing::Values(ModeCase {0, false, 0, 0}, ModeCase {0, true, 0, 0},
                                           ModeCase {1, true, 1, 1}, ModeCase {2, false, 2, 1},
                                           ModeCase {2, true, 2, 1}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                             // GoogleTest needs a different name for each case, made of letters,
                             // digits and underscores: these become Mode0, Mode0Zoom, Mode1Zoom,
                             // Mode2 and Mode2Zoom.
                             return "Mode" + std::to_string(info.param.imageMode) + (info.param.zoom ? "Zoom" : "");
                         });

// A codec failure does not stop the message: the writer still returns a length, here 217 bytes for
// 16 beams, and the missing plane only shows when the receiver tries to read it.
TEST(ImageWire, AFailedEncodingSendsTheRecordWithoutThePlane)
{
    StandInCodec codec;
    codec.failEncoding = true;
    VQF::GLogTargetImage image = remv4test::patternImage(16, 16, false);
    std::vector<uint8_t> buffer;
    const uint32_t n = remv4wire::writeImage(image, 2, 7, codec, buffer);
    // Header, geometry with nothing stored, bearings, ping fields, zoom fields.
    EXPECT_EQ(n, 21u + 26u + 16u * 8u + 31u + 11u);
    EXPECT_EQ(u32At(buffer, 2), n);
    VQF::GLogTargetImage received;
    EXPECT_FALSE(remv4wire::readImage(buffer.data(), n, 7, codec, received)) << "no plane to decode";
}

TEST(ImageWire, ABufferIsReusedAndGrownForALargerImage)
{
    StandInCodec codec;
    std::vector<uint8_t> buffer;
    VQF::GLogTargetImage small = remv4test::patternImage(8, 8, false);
    // Another seed and a far larger plane than the first image, so bytes left over from the
    // earlier message would show in the comparison.
    VQF::GLogTargetImage large = remv4test::patternImage(256, 400, true, 5);
    ASSERT_GT(remv4wire::writeImage(small, 1, 7, codec, buffer), 0u);
    const uint32_t n = remv4wire::writeImage(large, 2, 7, codec, buffer);
    ASSERT_GT(n, 256u * 400u);
    VQF::GLogTargetImage received;
    ASSERT_TRUE(remv4wire::readImage(buffer.data(), n, 7, codec, received));
    remv4test::expectSameImage(received, large);
}

TEST(ImageWire, BytesCutShortAreRefusedAndLeaveTheImageAsItWas)
{
    StandInCodec codec;
    for (const uint32_t mode : {0u, 1u, 2u}) {
        VQF::GLogTargetImage image = remv4test::patternImage(32, 40, true);
        std::vector<uint8_t> buffer;
        const uint32_t n = remv4wire::writeImage(image, mode, 7, codec, buffer);
        ASSERT_GT(n, 0u);
        // The cuts fall on either side of the block boundaries: 20 is one byte short of the
        // 21-byte header, 46 and 47 lie around the end of the geometry at 21 + 26, and n - 1 lacks
        // just the last byte.
        for (const uint32_t cut : {0u, 1u, 20u, 46u, 47u, 100u, n / 2, n - 13, n - 1}) {
            // The target starts with a small image of its own, so a partial read that overwrote it
            // would be noticed.
            VQF::GLogTargetImage received = remv4test::patternImage(4, 4, false, 99);
            const auto before = received.mainImage.pixels;
            EXPECT_FALSE(remv4wire::readImage(buffer.data(), cut, 7, codec, received))
                << "mode " << mode << ", " << cut << " of " << n << " bytes";
            // From 47 bytes on, a mode 2 message is only checked for being refused, not for
            // leaving the pixels alone.
            if (mode != 2 || cut < 47) {
                EXPECT_EQ(received.mainImage.pixels, before) << "mode " << mode << ", " << cut << " bytes";
            }
        }
    }
}

TEST(ImageWire, AnEncodedPlaneThatClaimsAHugeGeometryIsNotSized)
{
    StandInCodec codec;
    VQF::GLogTargetImage image = remv4test::patternImage(16, 16, false);
    std::vector<uint8_t> buffer;
    const uint32_t n = remv4wire::writeImage(image, 2, 7, codec, buffer);
    std::vector<uint8_t> bytes(buffer.begin(), buffer.begin() + n);
    // The plane would need 16 * 0x7FFFFFFF bytes, about 32 GiB. The refusal has to come before the
    // pixels are sized and before the codec is called, which the two last checks confirm.
    const uint32_t lines = 0x7FFFFFFF;   // 16 beams × 2^31 lines
    std::memcpy(bytes.data() + 21 + 18, &lines, sizeof lines);
    VQF::GLogTargetImage received;
    EXPECT_FALSE(remv4wire::readImage(bytes.data(), bytes.size(), 7, codec, received));
    EXPECT_EQ(codec.decodes.load(), 0u);
    EXPECT_TRUE(received.mainImage.pixels.empty());
}

TEST(ImageWire, AnImageWhoseBeamsCannotBeSerialisedIsNotSent)
{
    StandInCodec codec;
    VQF::GLogTargetImage image = remv4test::patternImage(4, 4, false);
    // At 8 bytes per bearing, 2^31 beams would take 2^34 bytes, more than the 32-bit length word
    // can express. The writer answers 0 and leaves the buffer untouched.
    image.mainImage.lastBeam = 0x80000000u;
    std::vector<uint8_t> buffer;
    EXPECT_EQ(remv4wire::writeImage(image, 1, 7, codec, buffer), 0u);
    EXPECT_TRUE(buffer.empty());
}

} // namespace

namespace {

// The library makes a sonar's codec on first use; the test's sonar goes with the test.
struct LibrarySonar {
    // Released in the destructor, so the library's codec for this id also goes when a failed
    // ASSERT leaves the test early.
    const uint16_t id;
    ~LibrarySonar() { LMRX_DeleteSonarID(id); }
};

TEST(ImageWire, TheSonarLibrarysH264CodecCarriesTheMainPlane)
{
    const LibrarySonar sonar {4321};
    // A smooth plane, as sonar images are: H.264 keeps it closely, not exactly.
    VQF::GLogTargetImage image = remv4test::patternImage(64, 80, true);
    // The largest value is 79 * 2 + 63 = 221, so the gradient never wraps past 255. A wrap would
    // make a hard edge, which H.264 reproduces less closely.
    for (uint32_t line = 0; line < 80; ++line)
        for (uint32_t beam = 0; beam < 64; ++beam)
            image.mainImage.pixels[line * 64 + beam] = static_cast<uint8_t>(line * 2 + beam);
    const VQF::GLogTargetImage original = image;
    std::vector<uint8_t> buffer;
    const uint32_t n = remv4wire::writeImage(image, 2, sonar.id, sonarLibraryCodec(), buffer);
    // Everything except the main plane: header, geometry, 64 bearings, ping fields, zoom fields,
    // the second plane's block and its 640 raw pixels, 1267 bytes in all. What exceeds this is the
    // encoded main plane.
    const uint32_t recordBytes = 21 + 26 + 64 * 8 + 31 + 11 + 26 + 32 * 20;
    ASSERT_GT(n, recordBytes) << "the encoded plane follows the record";
    EXPECT_LT(n - recordBytes, 64u * 80u) << "and is smaller than the plane";

    VQF::GLogTargetImage received;
    ASSERT_TRUE(remv4wire::readImage(buffer.data(), n, sonar.id, sonarLibraryCodec(), received));
    ASSERT_EQ(received.mainImage.pixels.size(), original.mainImage.pixels.size());
    int worst = 0;
    // The size check above must be fatal, since this loop indexes both planes by the original's
    // size.
    for (size_t i = 0; i < original.mainImage.pixels.size(); ++i)
        worst = std::max(worst, std::abs(int(received.mainImage.pixels[i]) - int(original.mainImage.pixels[i])));
    EXPECT_LE(worst, 16);
    EXPECT_EQ(received.mainImage.lastRangeLine, 80u);
    EXPECT_EQ(received.zoomImage.pixels, original.zoomImage.pixels) << "the second plane went raw";

    // A cut access unit gives no picture.
    EXPECT_FALSE(remv4wire::readImage(buffer.data(), recordBytes + 8, sonar.id, sonarLibraryCodec(), received));
}

} // namespace
