#include "RecordBuilders.h"
#include "RecordingLibrary.h"

#include "devices/lumora/PingBuffer.h"
#include "devices/lumora/VqfTargetImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace lumoratest {
namespace {

using console::PingBuffer;
using console::VqfTargetImage;

void storeLine(PingBuffer& ping, std::size_t slot, const Record& line)
{
    std::memcpy(ping.lines[slot].header.data(), line.data(), 16);
    std::memcpy(ping.lines[slot].data.data(), line.data() + 16, std::min<std::size_t>(line.size() - 16, 2048));
}

// A ping of `beams` beams and `lines` range lines whose line i holds bytes i*beams, i*beams+1, ...
std::unique_ptr<PingBuffer> gradientPing(uint16_t beams, uint16_t lines, const HeadFields& base = {})
{
    auto ping = std::make_unique<PingBuffer>();
    HeadFields fields = base;
    fields.beams = beams;
    fields.endLine = lines;
    const Record head = pingHead(fields);
    std::memcpy(ping->head.data(), head.data(), head.size());
    ping->beamCount = beams;
    for (uint16_t i = 0; i < lines && i < PingBuffer::kLineSlots; ++i)
        storeLine(*ping, i, pingLine(fields.pingId, i, beams, static_cast<uint8_t>(i * beams), 0, -1, true));
    return ping;
}

class TargetImageTest : public ::testing::Test {
protected:
    RecordingLibrary library;
    VqfTargetImage converter { library };
    VQF::GLogTargetImage image;
};

TEST_F(TargetImageTest, CompressionCodes)
{
    EXPECT_EQ(VqfTargetImage::compressionFactor(0x21), 1u);
    EXPECT_EQ(VqfTargetImage::compressionFactor(0x02), 4u);
    EXPECT_EQ(VqfTargetImage::compressionFactor(0x00), 1u);
    EXPECT_EQ(VqfTargetImage::compressionFactor(0x23), 3u);
}

TEST_F(TargetImageTest, MainImageGeometryPixelsAndPingFields)
{
    HeadFields fields;
    fields.flags = 4;                  // the beam table applies
    fields.word42 = 0x8000 | 125;      // flag and 12.5
    fields.firstLine = 2;
    auto ping = gradientPing(8, 6, fields);
    ping->lines[5].header[14] = 0;     // line word without data: pixels of line 5 stay
    ping->beamAngles[0] = 0.75f;
    ping->modulationFrequency = 1000;
    ping->aperture = 130.0f;
    ping->receiveTime = 1234.5;
    ping->sonarType = 28;
    ping->r165SectorIndex = 3;
    ASSERT_TRUE(converter.fromPing(image, ping.get()));

    const VQF::GMainImage& main = image.mainImage;
    EXPECT_EQ(main.rangeCompression, 1);
    EXPECT_EQ(main.lastBeam, 8u);
    EXPECT_EQ(main.firstRangeLine, 2u);
    EXPECT_EQ(main.lastRangeLine, 6u);
    ASSERT_EQ(main.pixels.size(), 48u);
    for (std::size_t i = 0; i < 40; ++i)
        ASSERT_EQ(main.pixels[i], static_cast<uint8_t>(i)) << i;
    EXPECT_EQ(main.pixels[40], 0);
    ASSERT_EQ(main.bearings.size(), 8u);
    EXPECT_DOUBLE_EQ(main.bearings[0], -0.75);
    EXPECT_EQ(main.pingWord2, 1000u);
    float aperture = 0;
    std::memcpy(&aperture, &main.pingWord3, 4);
    EXPECT_FLOAT_EQ(aperture, 130.0f);
    EXPECT_DOUBLE_EQ(main.pingValue, 1234.5);
    EXPECT_EQ(main.pingFlags, 0x8000);
    EXPECT_FLOAT_EQ(main.pingScale, 12.5f);
    EXPECT_EQ(main.sonarFamily, 2);
    EXPECT_EQ(main.sonarModel, 7);
    EXPECT_FALSE(image.zoomImage.zoomEnabled);
}

TEST_F(TargetImageTest, HeadErrorKeepsThePingFieldsButRebuildsThePixels)
{
    HeadFields fields;
    fields.flags = 4;
    auto first = gradientPing(4, 2, fields);
    first->beamAngles[0] = 0.5f;
    first->modulationFrequency = 700;
    first->sonarType = 29;
    converter.fromPing(image, first.get());

    fields.flags = 4 | 1;
    fields.compression = 0x01;   // factor 2
    auto second = gradientPing(2, 8, fields);
    second->modulationFrequency = 900;
    second->sonarType = 30;
    converter.fromPing(image, second.get());
    EXPECT_EQ(image.mainImage.pingWord2, 700u);
    EXPECT_EQ(image.mainImage.sonarModel, 4);
    ASSERT_EQ(image.mainImage.bearings.size(), 4u);
    EXPECT_EQ(image.mainImage.lastBeam, 2u);
    EXPECT_EQ(image.mainImage.lastRangeLine, 4u);
    ASSERT_EQ(image.mainImage.pixels.size(), 8u);
    EXPECT_EQ(image.mainImage.pixels[7], 7);
}

TEST_F(TargetImageTest, LinesOutsideThePixelsOrSlotsAreSkipped)
{
    auto ping = gradientPing(4, 2);
    storeLine(*ping, 1, pingLine(1, 60001, 4, 0xAA));   // stored index past the image
    // A head that promises more lines than the buffer has slots.
    ping->head[22] = 0x60;
    ping->head[23] = 0xEA;   // 60,000 lines
    ASSERT_TRUE(converter.fromPing(image, ping.get()));
    EXPECT_EQ(image.mainImage.pixels.size(), 4u * 60000u);
    EXPECT_EQ(image.mainImage.pixels[3], 3);
    EXPECT_EQ(image.mainImage.pixels[4], 0);
    EXPECT_FALSE(converter.fromPing(image, nullptr));
}

TEST_F(TargetImageTest, ZoomImageFromTheChildOnlyWhenZoomIsOn)
{
    auto ping = gradientPing(4, 2);
    library.zoom.zoomOn = 1;
    converter.fromPing(image, ping.get());
    EXPECT_FALSE(image.zoomImage.zoomEnabled);

    PingBuffer* child = ping->child(0, true);
    const Record head = secondaryHead(1, 10, 12, 2, 4, 0, 25);
    std::memcpy(child->secondaryHead.data(), head.data(), head.size());
    for (uint16_t i = 0; i < 3; ++i)
        storeLine(*child, i, pingLine(1, i, 4, static_cast<uint8_t>(10 * (i + 1)), 0, -1, true));
    child->linesReceived = 3;
    child->subIndex = 0;

    library.zoom.zoomOn = 0;
    converter.fromPing(image, ping.get());
    EXPECT_FALSE(image.zoomImage.zoomEnabled);
    ASSERT_TRUE(ping->hasChild());

    library.zoom.zoomOn = 1;
    converter.fromPing(image, ping.get());
    const VQF::GZoomImage& zoom = image.zoomImage;
    ASSERT_TRUE(zoom.zoomEnabled);
    EXPECT_EQ(zoom.firstBeam, 2u);
    EXPECT_EQ(zoom.lastBeam, 5u);
    EXPECT_EQ(zoom.firstRangeLine, 10u);
    EXPECT_EQ(zoom.lastRangeLine, 12u);
    EXPECT_DOUBLE_EQ(zoom.zoomValue, 2.5);
    ASSERT_EQ(zoom.pixels.size(), 6u);
    // Rows of 3 bytes from lines 0 and 1; line 2 would end past the pixels.
    const uint8_t expected[] = {10, 11, 12, 20, 21, 22};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(zoom.pixels[i], expected[i]) << i;
    EXPECT_FALSE(ping->hasChild());
}

TEST_F(TargetImageTest, ZoomRowsWiderThanALineSlotAreNotRead)
{
    auto ping = gradientPing(4, 2);
    library.zoom.zoomOn = 1;
    PingBuffer* child = ping->child(0, true);
    const Record head = secondaryHead(1, 0, 1, 0, 4000);
    std::memcpy(child->secondaryHead.data(), head.data(), head.size());
    storeLine(*child, 0, pingLine(1, 0, 4, 9));
    child->linesReceived = 60000;
    ASSERT_TRUE(converter.fromPing(image, ping.get()));
    EXPECT_TRUE(image.zoomImage.zoomEnabled);
    EXPECT_EQ(image.zoomImage.pixels.size(), 4001u);
    EXPECT_EQ(image.zoomImage.pixels[0], 0);
}

TEST(SonarImageMessageTest, PayloadIsRecognisedByItsLength)
{
    VQF::GLogTargetImage image;
    const auto* data = reinterpret_cast<const uint8_t*>(&image);
    EXPECT_EQ(console::sonarImageOf(sizeof image, data), &image);
    EXPECT_EQ(console::sonarImageOf(144, data), nullptr);
    EXPECT_EQ(console::sonarImageOf(sizeof image, nullptr), nullptr);
}

} // namespace
} // namespace lumoratest
