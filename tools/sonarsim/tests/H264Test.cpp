/*
 * Follows an H.264 image from the encoder to the wire and back. The codec tests fix the fragment
 * header's bytes and show how fragmentFrame() splits a frame. The ping tests let buildH264Ping()
 * create image, access unit, fragments and datagrams from one script, then join the fragments and
 * decode them to compare with the image. The last test drives the encoder directly with wrong and
 * changing sizes.
 */
#include "sonarsim/PingScript.h"

#include <gtest/gtest.h>

using namespace sonarsim;

TEST(H264FragmentCodec, HeaderLayout)
{
    H264Fragment f;
    f.header.deviceId = 0x0102;
    f.frameNumber = 0x0A0B0C0D;
    f.fragmentIndex = 3;
    f.frameFlags = 2;
    f.word16 = 4;
    f.word18 = 0x7F;
    f.word20 = 0x11223344;
    f.word24 = 0x55667788;
    f.totalLength = 0x1000;
    f.data = { 0xAA, 0xBB };
    // The header takes 36 bytes: the fragment's own data length stands at offset 28 and the whole
    // frame's length at offset 32. The total of 0x1000 is far above the two bytes carried, as one
    // fragment need not hold the frame.
    const Bytes expected { 0xDC, 0x01, 0x02, 0x01, 0x00, 0x00, 0x01, 0x02, 0x0D, 0x0C, 0x0B, 0x0A, 0x03, 0x00,
                           0x02, 0x00, 0x04, 0x00, 0x7F, 0x00, 0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55,
                           0x02, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0xAA, 0xBB };
    EXPECT_EQ(encode(f), expected);
    const auto d = decodeH264Fragment(expected);
    ASSERT_TRUE(d);
    EXPECT_EQ(encode(*d), expected);

    Bytes lying = expected;
    lying[28] = 3;   // claims more data than the datagram holds
    EXPECT_FALSE(decodeH264Fragment(lying));
    // One byte less than the header.
    EXPECT_FALSE(decodeH264Fragment(expected.data(), 35));
}

TEST(H264FragmentCodec, FragmentsCoverTheFrameInOrder)
{
    Bytes frame(1000);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i * 7);
    H264Fragment first;
    first.frameNumber = 5;
    // `first` serves as the template whose frame number reaches the parts. 1000 bytes at 300 each
    // give three full parts and one of 100.
    const auto parts = fragmentFrame(frame, first, 300);
    ASSERT_EQ(parts.size(), 4u);
    Bytes joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].fragmentIndex, i);
        EXPECT_EQ(parts[i].totalLength, 1000u);
        EXPECT_EQ(parts[i].frameNumber, 5u);
        joined.insert(joined.end(), parts[i].data.begin(), parts[i].data.end());
    }
    EXPECT_EQ(parts.back().data.size(), 100u);
    EXPECT_EQ(joined, frame);
    // A part size of 0 could never cover the frame, so it is refused.
    EXPECT_THROW(fragmentFrame(frame, first, 0), std::invalid_argument);
}

TEST(H264Ping, LosslessFrameDecodesToTheImage)
{
    H264PingScript s;
    s.deviceId = 77;
    s.frameNumber = 0x1FE;
    s.width = 96;
    s.height = 40;
    s.samples = samplepattern::noise(3);
    s.maxFragmentData = 512;
    const auto ping = buildH264Ping(s);
    ASSERT_FALSE(ping.accessUnit.empty());
    ASSERT_EQ(ping.image.size(), 96u * 40u);
    // The image is stored row by row, so row 5, column 7 is index 5 * 96 + 7 = 487. The sample is
    // reduced to its low 8 bits.
    EXPECT_EQ(ping.image[5 * 96 + 7], samplepattern::noise(3)(5, 7) & 0xFF);

    Bytes joined;
    for (std::size_t i = 0; i < ping.fragments.size(); ++i) {
        const auto f = decodeH264Fragment(ping.fragments[i]);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->header.deviceId, 77);
        EXPECT_EQ(f->fragmentIndex, i);
        // Just the low byte of the frame number is compared: 0x1FE leaves 0xFE.
        EXPECT_EQ(f->frameNumber & 0xFF, 0xFEu);
        EXPECT_EQ(f->totalLength, ping.accessUnit.size());
        EXPECT_LE(f->data.size(), 512u);
        joined.insert(joined.end(), f->data.begin(), f->data.end());
    }
    EXPECT_EQ(joined, ping.accessUnit);
    // Without a send order, the fragments go out complete and in sequence.
    EXPECT_EQ(ping.datagrams, ping.fragments);

    const auto decoded = decodeH264Image(ping.accessUnit);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 96);
    EXPECT_EQ(decoded->height, 40);
    // Exact equality holds only if the coding is lossless; a single changed pixel fails here.
    EXPECT_EQ(decoded->luma, ping.image);
}

TEST(H264Ping, ChosenFragmentOrderAndLosses)
{
    H264PingScript s;
    s.width = 64;
    s.height = 64;
    s.samples = samplepattern::noise(9);
    s.maxFragmentData = 200;
    // The entries are indices into the fragments. Leaving out 1 simulates its loss, and the script
    // needs at least three fragments for index 2 to exist.
    s.sendOrder = { 0, 2 };
    const auto ping = buildH264Ping(s);
    ASSERT_GE(ping.fragments.size(), 3u);
    ASSERT_EQ(ping.datagrams.size(), 2u);
    EXPECT_EQ(ping.datagrams[0], ping.fragments[0]);
    EXPECT_EQ(ping.datagrams[1], ping.fragments[2]);
}

TEST(H264Ping, EncoderRefusesOddOrMismatchedImages)
{
    H264ImageEncoder encoder;
    // An odd width is refused although the buffer has the matching size; the next line has even
    // sides but 10 bytes instead of 256.
    EXPECT_THROW(encoder.encode(std::vector<uint8_t>(15 * 16), 15, 16), std::invalid_argument);
    EXPECT_THROW(encoder.encode(std::vector<uint8_t>(10), 16, 16), std::invalid_argument);
    // A new size after a first image opens a new encoder.
    const auto a = encoder.encode(std::vector<uint8_t>(32 * 32, 50), 32, 32);
    const auto b = encoder.encode(std::vector<uint8_t>(64 * 16, 90), 64, 16);
    // The first image is decoded after the encoder has moved on to another size, and each access
    // unit is decoded by itself.
    const auto da = decodeH264Image(a);
    const auto db = decodeH264Image(b);
    ASSERT_TRUE(da && db);
    EXPECT_EQ(db->width, 64);
    EXPECT_EQ(db->luma, std::vector<uint8_t>(64 * 16, 90));
    EXPECT_EQ(da->luma, std::vector<uint8_t>(32 * 32, 50));
}
