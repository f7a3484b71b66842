// The H.264 codec: round trips of sonar images, its failure texts and the
// scrambled path.
#include "codec/LmrH264Codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numeric>

namespace lmr::test {
namespace {

// A sonar-like image: speckled background with a bright arc.
std::vector<uint8_t> sonarImage(int rows, int width)
{
    std::vector<uint8_t> image(static_cast<size_t>(rows) * width);
    uint32_t noise = 12345;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < width; ++c) {
            noise = noise * 1103515245 + 12345;
            const double arc = std::exp(-std::pow((r - rows * 0.6) / 20.0, 2));
            image[static_cast<size_t>(r) * width + c] =
                static_cast<uint8_t>(std::min(255.0, 20 + (noise >> 28) + 200 * arc));
        }
    return image;
}

double meanAbsoluteError(const uint8_t* a, const uint8_t* b, size_t n)
{
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return sum / static_cast<double>(n);
}

std::vector<uint8_t> encode(LmrH264Codec& codec, const std::vector<uint8_t>& image, int rows, int width)
{
    std::vector<uint8_t> packet(1 << 22);
    size_t length = packet.size();
    EXPECT_TRUE(codec.Encode(image.data(), &length, packet.data(), rows, width));
    packet.resize(length);
    return packet;
}

TEST(LmrH264Codec, SonarImageSurvivesTheRoundTrip)
{
    LmrH264Codec codec;
    const int rows = 1024, width = 256;
    const auto image = sonarImage(rows, width);
    auto packet = encode(codec, image, rows, width);
    ASSERT_GT(packet.size(), 0u);

    std::vector<uint8_t> out(static_cast<size_t>(2048) * width, 0xAA);
    uint8_t* target = out.data();
    int height = 2048, w = width;
    ASSERT_TRUE(codec.Decode(packet.data(), packet.size(), &target, &height, &w, false));
    EXPECT_EQ(height, LmrH264Codec::EncodedHeight);
    EXPECT_EQ(w, width);
    EXPECT_LT(meanAbsoluteError(out.data(), image.data(), image.size()), 2.0);
    // Rows beyond the image are black.
    EXPECT_EQ(std::accumulate(out.begin() + static_cast<long>(image.size()), out.end(), 0.0) / (1024.0 * width), 0.0);
}

TEST(LmrH264Codec, SmallerCallerBufferGetsTheTopLeftOfThePicture)
{
    LmrH264Codec codec;
    const auto image = sonarImage(64, 128);
    auto packet = encode(codec, image, 64, 128);
    std::vector<uint8_t> out(32 * 64 + 1, 0x5C);
    uint8_t* target = out.data();
    int height = 32, width = 64;
    ASSERT_TRUE(codec.Decode(packet.data(), packet.size(), &target, &height, &width, false));
    EXPECT_EQ(height, 32);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(out.back(), 0x5C) << "wrote past the caller's buffer";
    double error = 0;
    for (int r = 0; r < 32; ++r)
        error += meanAbsoluteError(out.data() + r * 64, image.data() + r * 128, 64);
    EXPECT_LT(error / 32, 2.0);
}

TEST(LmrH264Codec, NewWidthResetsAndEncodesAgain)
{
    LmrH264Codec codec;
    auto first = encode(codec, sonarImage(128, 256), 128, 256);
    auto second = encode(codec, sonarImage(128, 512), 128, 512);
    ASSERT_FALSE(second.empty());
    uint8_t* target = nullptr;
    int height = 0, width = 0;
    // A decode into the codec's own buffer: 512 x 2048 does not fit it.
    EXPECT_FALSE(codec.Decode(second.data(), second.size(), &target, &height, &width, false));
    std::vector<uint8_t> out(512 * 16);
    target = out.data();
    height = 16, width = 512;
    EXPECT_TRUE(codec.Decode(second.data(), second.size(), &target, &height, &width, false));
    EXPECT_EQ(width, 512);
}

TEST(LmrH264Codec, TooSmallOutputIsRefused)
{
    LmrH264Codec codec;
    const auto image = sonarImage(64, 128);
    std::vector<uint8_t> packet(16);
    size_t length = packet.size();
    EXPECT_FALSE(codec.Encode(image.data(), &length, packet.data(), 64, 128));
    EXPECT_EQ(length, 16u);
}

TEST(LmrH264Codec, TruncatedPacketFailsWithItsMessage)
{
    LmrH264Codec producer;
    auto packet = encode(producer, sonarImage(64, 128), 64, 128);
    packet.resize(24);
    LmrH264Codec codec;
    std::vector<uint8_t> out(128 * 64);
    uint8_t* target = out.data();
    int height = 64, width = 128;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(codec.Decode(packet.data(), packet.size(), &target, &height, &width, false));
    const std::string text = testing::internal::GetCapturedStderr();
    // FFmpeg's own log lines may come along; the codec's line is exact.
    const bool feeding = text.find("Error feeding packet for decode\r\n") != std::string::npos;
    const bool decoding = text.find("Error during decoding\r\n") != std::string::npos;
    EXPECT_TRUE(feeding != decoding) << text;
    EXPECT_EQ(height, 64) << "sizes unchanged on failure";
    EXPECT_EQ(target, out.data());
}

TEST(LmrH264Codec, ScrambledInputIsDescrambledInPlace)
{
    const H264FrameKey key{0x11, 0x22, 0x33, 0x44, 0x55};
    LmrH264Codec producer(key);
    const auto image = sonarImage(64, 128);
    auto packet = encode(producer, image, 64, 128);
    const auto plain = packet;
    for (size_t i = 0; i < packet.size(); ++i)
        packet[i] ^= key[i % 5];

    LmrH264Codec codec(key);
    uint8_t* picture = nullptr;
    int height = 0, width = 0;
    ASSERT_TRUE(codec.Decode(packet.data(), packet.size(), &picture, &height, &width, true));
    EXPECT_EQ(packet, plain) << "the caller's bytes are descrambled";
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, LmrH264Codec::EncodedHeight);
    EXPECT_LT(meanAbsoluteError(picture, image.data(), image.size()), 2.0);
}

TEST(LmrH264FrameKey, ParsedFromTenHexDigitsOnly)
{
    H264FrameKey key = DefaultH264FrameKey;
    EXPECT_TRUE(parseH264FrameKey("0aFF10c3e9", key));
    EXPECT_EQ(key, (H264FrameKey{0x0A, 0xFF, 0x10, 0xC3, 0xE9}));
    for (const char* bad : {"", "0aFF10c3e", "0aFF10c3e9aa", "0aFF10c3eg", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(parseH264FrameKey(bad, key));
    EXPECT_EQ(key, (H264FrameKey{0x0A, 0xFF, 0x10, 0xC3, 0xE9}));

    ::setenv(H264FrameKeyVariable, "0102030405", 1);
    EXPECT_EQ(h264FrameKeyFromEnvironment(), (H264FrameKey{1, 2, 3, 4, 5}));
    ::setenv(H264FrameKeyVariable, "nonsense", 1);
    EXPECT_EQ(h264FrameKeyFromEnvironment(), DefaultH264FrameKey);
    ::unsetenv(H264FrameKeyVariable);
}

} // namespace
} // namespace lmr::test
