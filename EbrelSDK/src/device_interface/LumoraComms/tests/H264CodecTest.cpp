// The H.264 codec: round trips of sonar images, its failure texts, the
// scrambled path, and streams that ask the decoder to reorder pictures.
#include "codec/LmrH264Codec.h"

#include "tests/LogRecorder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <string>

namespace lmr::test {
namespace {

// A sonar-like image: speckled background with a bright arc.
std::vector<uint8_t> sonarImage(int rows, int width)
{
    // One byte per sample, rows packed without padding: sample (r, c) is at r * width + c.
    std::vector<uint8_t> image(static_cast<size_t>(rows) * width);
    uint32_t noise = 12345;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < width; ++c) {
            // A linear congruential generator that wraps modulo 2^32, so the image is the same in
            // each run. The speckle takes its top four bits, 0 to 15, because the low bits of such
            // a generator repeat after a short period.
            noise = noise * 1103515245 + 12345;
            // A bell curve over the rows with its peak at 60 % of the height: around row 614 of
            // 1024, or row 38 of 64. It adds up to 200 to a background of 20 to 35, so the sum
            // stays within a byte.
            const double arc = std::exp(-std::pow((r - rows * 0.6) / 20.0, 2));
            image[static_cast<size_t>(r) * width + c] =
                static_cast<uint8_t>(std::min(255.0, 20 + (noise >> 28) + 200 * arc));
        }
    return image;
}

// Average difference per sample in grey levels; the coding is lossy, so the tests compare against
// a small limit. n must be above zero: 0.0 / 0.0 is NaN, which fails an EXPECT_LT.
double meanAbsoluteError(const uint8_t* a, const uint8_t* b, size_t n)
{
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return sum / static_cast<double>(n);
}

// Puts a variable back as it was before the test.
class EnvironmentRestorer {
public:
    // Keeps the pointer to the name, which must outlive this object, but copies the value, because
    // a later setenv may invalidate what getenv returned.
    explicit EnvironmentRestorer(const char* name) : m_name(name)
    {
        if (const char* value = std::getenv(name))
            m_value = value;
    }
    // Runs as well when a failed ASSERT leaves the test early.
    ~EnvironmentRestorer()
    {
        if (m_value)
            ::setenv(m_name, m_value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    // Empty when the variable was not set, which differs from being set to an empty text: the
    // first is undone with unsetenv, the second with setenv.
    std::optional<std::string> m_value;
};

// A case's description as a test name: letters and digits, '_' for the rest.
std::string testNameOf(const char* description)
{
    // GoogleTest accepts letters, digits and underscores in the name of a parameterized test and
    // wants the names in a suite to differ. "the codec's own frames" becomes
    // the_codec_s_own_frames.
    std::string name = description;
    for (auto& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Encodes one image and returns a packet cut to its coded size. The check is an EXPECT because
// ASSERT needs a function that returns void; after a failure the caller therefore still gets a
// vector.
std::vector<uint8_t> encode(LmrH264Codec& codec, const std::vector<uint8_t>& image, int rows, int width)
{
    std::vector<uint8_t> packet(1 << 22);
    // Goes in as the capacity of the buffer, 4 MiB, and comes back as the number of bytes written.
    size_t length = packet.size();
    EXPECT_TRUE(codec.Encode(image.data(), &length, packet.data(), rows, width));
    packet.resize(length);
    return packet;
}

// The image has 1024 rows, fewer than the codec codes, so this also covers the rows the encoder
// has to fill in.
TEST(LmrH264Codec, SonarImageSurvivesTheRoundTrip)
{
    LmrH264Codec codec;
    const int rows = 1024, width = 256;
    const auto image = sonarImage(rows, width);
    auto packet = encode(codec, image, rows, width);
    ASSERT_GT(packet.size(), 0u);

    // Filled with 0xAA so that rows the decoder leaves untouched are not taken for black ones.
    std::vector<uint8_t> out(static_cast<size_t>(2048) * width, 0xAA);
    uint8_t* target = out.data();
    // In: the room in the caller's buffer. Out: the size of the picture delivered.
    int height = 2048, w = width;
    ASSERT_TRUE(codec.Decode(packet.data(), packet.size(), &target, &height, &w, false));
    EXPECT_EQ(height, LmrH264Codec::EncodedHeight);
    EXPECT_EQ(w, width);
    // The widths are equal, so the image's samples are the first image.size() bytes of the output.
    EXPECT_LT(meanAbsoluteError(out.data(), image.data(), image.size()), 2.0);
    // Rows beyond the image are black.
    EXPECT_EQ(std::accumulate(out.begin() + static_cast<long>(image.size()), out.end(), 0.0) / (1024.0 * width), 0.0);
}

// A 64 x 128 image is read into a buffer of 32 rows of 64: the picture must be cropped, not
// scaled, and the sizes must stay those of the buffer.
TEST(LmrH264Codec, SmallerCallerBufferGetsTheTopLeftOfThePicture)
{
    LmrH264Codec codec;
    const auto image = sonarImage(64, 128);
    auto packet = encode(codec, image, 64, 128);
    // One byte more than the 32 * 64 samples; the last one is a guard that must keep its value.
    std::vector<uint8_t> out(32 * 64 + 1, 0x5C);
    uint8_t* target = out.data();
    int height = 32, width = 64;
    ASSERT_TRUE(codec.Decode(packet.data(), packet.size(), &target, &height, &width, false));
    EXPECT_EQ(height, 32);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(out.back(), 0x5C) << "wrote past the caller's buffer";
    double error = 0;
    // The two sides have different row lengths, so the comparison goes row by row: output row 3
    // starts at byte 192, image row 3 at byte 384.
    for (int r = 0; r < 32; ++r)
        error += meanAbsoluteError(out.data() + r * 64, image.data() + r * 128, 64);
    EXPECT_LT(error / 32, 2.0);
}

TEST(LmrH264Codec, NewWidthResetsAndEncodesAgain)
{
    LmrH264Codec codec;
    // Sets the codec up for width 256, so that the next call has to change to 512 on the same
    // object.
    auto first = encode(codec, sonarImage(128, 256), 128, 256);
    auto second = encode(codec, sonarImage(128, 512), 128, 512);
    ASSERT_FALSE(second.empty());
    // A null target asks for the picture in the codec's own buffer.
    uint8_t* target = nullptr;
    int height = 0, width = 0;
    // A decode into the codec's own buffer: 512 x 2048 does not fit it.
    EXPECT_FALSE(codec.Decode(second.data(), second.size(), &target, &height, &width, false));
    // Room for 16 rows of the same packet. The decode that failed before must not keep this one
    // from succeeding.
    std::vector<uint8_t> out(512 * 16);
    target = out.data();
    height = 16, width = 512;
    EXPECT_TRUE(codec.Decode(second.data(), second.size(), &target, &height, &width, false));
    EXPECT_EQ(width, 512);
}

// 16 bytes cannot hold the coded image. The call must fail and leave the length as it was, not
// report a size that was never written.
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
    // Cuts the packet inside its first bytes, so that no complete picture is left in it.
    packet.resize(24);
    LmrH264Codec codec;
    std::vector<uint8_t> out(128 * 64);
    uint8_t* target = out.data();
    int height = 64, width = 128;
    // Must exist before the decode, whose messages it collects.
    haltest::LogRecorder log;
    EXPECT_FALSE(codec.Decode(packet.data(), packet.size(), &target, &height, &width, false));
    const auto messages = log.messages(logger::Severity::error);
    const auto logged = [&](const std::string& text) {
        return std::find(messages.begin(), messages.end(), "H.264: " + text) != messages.end();
    };
    // For two bools, != means exactly one: the decoder may reject the packet when it is fed or
    // when the picture is fetched, but the failure must be logged as one of these, not as both.
    EXPECT_TRUE(logged("Error feeding packet for decode") != logged("Error during decoding"))
        << testing::PrintToString(messages);
    EXPECT_EQ(height, 64) << "sizes unchanged on failure";
    EXPECT_EQ(target, out.data());
}

// libx264 reports its set-up at info level and the decoder complains about a
// cut packet; both reach the log at their severity, with the codec's name,
// and nothing reaches standard error.
TEST(LmrH264Codec, EncoderAndDecoderMessagesReachTheLogAndNotStandardError)
{
    // The level is one setting for the whole process, so the test sets it instead of relying on
    // what ran before; the encoder's set-up lines need at least info.
    av_log_set_level(AV_LOG_INFO);
    haltest::LogRecorder log;
    // Capturing starts before the encoder is created, because its set-up lines come first. It must
    // end with GetCapturedStderr before another capture can begin.
    testing::internal::CaptureStderr();
    LmrH264Codec producer;
    auto packet = encode(producer, sonarImage(64, 128), 64, 128);
    packet.resize(24);
    LmrH264Codec codec;
    std::vector<uint8_t> out(128 * 64);
    uint8_t* target = out.data();
    int height = 64, width = 128;
    EXPECT_FALSE(codec.Decode(packet.data(), packet.size(), &target, &height, &width, false));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // libavutil starts a line with the name of its source and an address, as in "[h264 @ 0x...".
    // rfind with position 0 matches at the start of the message alone, so a name further inside
    // the text does not count.
    const auto from = [&](const std::string& source, logger::Severity severity) {
        for (const auto& line : log.lines())
            if (line.severity == severity && line.message.rfind("[" + source + " @ ", 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(from("libx264", logger::Severity::info)) << testing::PrintToString(log.messages());
    EXPECT_TRUE(from("h264", logger::Severity::error) || from("h264", logger::Severity::warning))
        << testing::PrintToString(log.messages());
}

// The last argument of Decode asks for descrambling, and the caller's packet itself is changed by
// it.
TEST(LmrH264Codec, ScrambledInputIsDescrambledInPlace)
{
    const H264FrameKey key{0x11, 0x22, 0x33, 0x44, 0x55};
    LmrH264Codec producer(key);
    const auto image = sonarImage(64, 128);
    auto packet = encode(producer, image, 64, 128);
    const auto plain = packet;
    // The five key bytes repeat along the packet: byte 7 is combined with key[2], 0x33. XOR is its
    // own inverse, so the codec gets the plain bytes back by doing the same.
    for (size_t i = 0; i < packet.size(); ++i)
        packet[i] ^= key[i % 5];

    LmrH264Codec codec(key);
    uint8_t* picture = nullptr;
    int height = 0, width = 0;
    ASSERT_TRUE(codec.Decode(packet.data(), packet.size(), &picture, &height, &width, true));
    EXPECT_EQ(packet, plain) << "the caller's bytes are descrambled";
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, LmrH264Codec::EncodedHeight);
    // The picture has more rows than the image; the comparison covers the image's 64 rows at the
    // top.
    EXPECT_LT(meanAbsoluteError(picture, image.data(), image.size()), 2.0);
}

// ---- streams whose parameters allow reordering ------------------------------

// A distinct picture per frame: a bright band whose row and level follow the
// frame number over a noisy background, so that any two frames differ in
// most of their samples.
std::vector<uint8_t> numberedImage(int frame, int rows, int width)
{
    std::vector<uint8_t> image(static_cast<size_t>(rows) * width);
    // A different start value for each frame, so that the speckle differs as well as the band.
    uint32_t noise = 977u * static_cast<uint32_t>(frame) + 1;
    // For 64 rows, frame 10 has its band around row 70 % 64 = 6. The band covers rows 3 to 9 at
    // level 210, well above the background, which reaches 94 at most.
    const int band = (frame * 7) % rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < width; ++c) {
            noise = noise * 1103515245 + 12345;
            const bool inBand = std::abs(r - band) < 4;
            image[static_cast<size_t>(r) * width + c] =
                static_cast<uint8_t>(inBand ? 200 + frame % 50 : 16 + (noise >> 28) + (c + 3 * frame) % 64);
        }
    return image;
}

// One coded packet with the number of its image, needed because packets come in decoding order,
// which is not display order once there are B-frames.
struct CodedFrame {
    int64_t source;                 // index of the image it codes
    std::vector<uint8_t> bytes;
};

// The libav free functions take the address of a pointer and set it to null; here that is the
// deleter's own parameter. The two deleters below work the same way.
struct ContextDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// Grey images coded by libx264 on one thread with the given settings.
// Packets come in decoding order, each naming the image it codes.
std::vector<CodedFrame> encodeWithX264(const std::vector<std::vector<uint8_t>>& images, int rows, int width,
                                       int gopSize, int maxBFrames, const char* x264Params)
{
    // Null when libavcodec was built without libx264. The empty result then fails the size check
    // in the tests, with a message that says so.
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    if (!x264)
        return {};
    std::unique_ptr<AVCodecContext, ContextDeleter> encoder(avcodec_alloc_context3(x264));
    encoder->width = width;
    encoder->height = rows;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per frame at 25 frames a second, so that the index of an image can serve as its
    // time stamp.
    encoder->time_base = AVRational{1, 25};
    encoder->gop_size = gopSize;
    encoder->max_b_frames = maxBFrames;
    encoder->thread_count = 1;
    // Both options have to be set before avcodec_open2, which is where the encoder reads them.
    av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
    av_opt_set(encoder->priv_data, "x264-params", x264Params, 0);
    if (avcodec_open2(encoder.get(), x264, nullptr) < 0)
        return {};

    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    // av_frame_get_buffer works out the planes from format, width and height, so these three come
    // first.
    frame->format = encoder->pix_fmt;
    frame->width = width;
    frame->height = rows;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return {};
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    std::vector<CodedFrame> stream;
    auto collect = [&] {
        // A negative result ends the loop: either the encoder wants more input or, after flushing,
        // it has nothing left. One frame sent may therefore give no packet or several.
        while (avcodec_receive_packet(encoder.get(), packet.get()) >= 0) {
            // The packet's pts is the one given to its image, hence the image index. With three
            // B-frames in a pyramid the packets can come as 0, 4, 2, 1, 3. The bytes are copied
            // because the packet is released next.
            stream.push_back({packet->pts, std::vector<uint8_t>(packet->data, packet->data + packet->size)});
            av_packet_unref(packet.get());
        }
    };
    for (size_t i = 0; i < images.size(); ++i) {
        // The encoder may still hold a reference to the frame just sent. This call gives the frame
        // new buffers in that case, so that the next image does not overwrite one waiting to be
        // coded.
        if (av_frame_make_writable(frame.get()) < 0)
            return {};
        // Copied row by row because linesize may be larger than the width.
        for (int r = 0; r < rows; ++r)
            std::memcpy(frame->data[0] + static_cast<ptrdiff_t>(r) * frame->linesize[0],
                        images[i].data() + static_cast<size_t>(r) * width, static_cast<size_t>(width));
        // 128 is neutral chroma, which makes the picture grey. In this format the chroma planes
        // have half as many rows as luma, so rows must be even.
        for (int plane = 1; plane <= 2; ++plane)
            std::memset(frame->data[plane], 128, static_cast<size_t>(frame->linesize[plane]) * (rows / 2));
        frame->pts = static_cast<int64_t>(i);
        if (avcodec_send_frame(encoder.get(), frame.get()) < 0)
            return {};
        collect();
    }
    // A null frame tells the encoder that the input has ended. The images it held back for
    // B-frames then come out in the last collect; without this the stream would be short.
    avcodec_send_frame(encoder.get(), nullptr);
    collect();
    return stream;
}

// libx264 with B-frames in a pyramid (near-lossless: lossless coding allows
// no B-frames): the stream's parameters tell a decoder to hold pictures back.
std::vector<CodedFrame> encodeReorderingStream(const std::vector<std::vector<uint8_t>>& images, int rows, int width)
{
    // A key frame every 12 images with three B-frames between references. Scene detection and
    // adaptive B-frames are off, so the structure does not depend on the picture content.
    return encodeWithX264(images, rows, width, 12, 3,
                          "qp=1:bframes=3:b-adapt=0:b-pyramid=normal:keyint=12:min-keyint=12:scenecut=0");
}

// How many pictures a plain libavcodec decoder holds back for this stream,
// as its parameter sets tell it.
int reorderingDepthOf(const std::vector<CodedFrame>& stream)
{
    // Feeds the first packet alone, which carries the parameter sets, and then reads has_b_frames.
    // Returns -1 when the decoder cannot be opened, the stream is empty or the packet is refused,
    // so a test for "greater than 0" also catches these.
    const AVCodec* h264 = avcodec_find_decoder(AV_CODEC_ID_H264);
    std::unique_ptr<AVCodecContext, ContextDeleter> decoder(avcodec_alloc_context3(h264));
    decoder->thread_count = 1;
    if (avcodec_open2(decoder.get(), h264, nullptr) < 0 || stream.empty())
        return -1;
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    std::vector<uint8_t> padded(stream.front().bytes);
    // libavcodec may read past the end of a packet and requires this many zero bytes after it.
    // packet->size keeps the real length without them.
    padded.resize(padded.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    packet->data = padded.data();
    packet->size = static_cast<int>(stream.front().bytes.size());
    if (avcodec_send_packet(decoder.get(), packet.get()) < 0)
        return -1;
    return decoder->has_b_frames;
}

TEST(LmrH264Codec, ReorderingStreamGivesEachFramesOwnPictureOrNoneThenIntraFramesDecodeAtOnce)
{
    const int rows = 64, width = 128, frames = 36;
    std::vector<std::vector<uint8_t>> images;
    for (int i = 0; i < frames; ++i)
        images.push_back(numberedImage(i, rows, width));
    const auto stream = encodeReorderingStream(images, rows, width);
    ASSERT_EQ(stream.size(), images.size()) << "libx264 is needed to build the stream";
    // This check and the next one prove that the stream really needs reordering; with a plain
    // stream the rest would pass without testing anything.
    ASSERT_GT(reorderingDepthOf(stream), 0) << "the stream does not ask for reordering";
    bool reordered = false;
    for (size_t i = 0; i < stream.size(); ++i)
        reordered |= stream[i].source != static_cast<int64_t>(i);
    ASSERT_TRUE(reordered) << "the encoder sent every frame in display order";

    LmrH264Codec codec;
    int pictures = 0;
    testing::internal::CaptureStderr();   // frames without their references fail, as they should
    for (const auto& coded : stream) {
        // Decode takes bytes it may change, as descrambling does, so it gets a copy and the stream
        // stays as encoded.
        auto bytes = coded.bytes;
        uint8_t* picture = nullptr;
        int height = 0, w = 0;
        // Giving no picture is allowed here. Giving the picture of another frame is not, which is
        // what the comparison with coded.source finds.
        if (!codec.Decode(bytes.data(), bytes.size(), &picture, &height, &w, false))
            continue;
        ++pictures;
        // This stream did not pass through the codec's own encoder, so its height is the 64 rows
        // of the images, not EncodedHeight.
        ASSERT_EQ(height, rows);
        ASSERT_EQ(w, width);
        // Any other frame of the stream differs by tens of levels on average.
        const auto& expected = images[static_cast<size_t>(coded.source)];
        EXPECT_LT(meanAbsoluteError(picture, expected.data(), expected.size()), 1.0)
            << "frame " << coded.source << " came back with another frame's picture";
    }
    testing::internal::GetCapturedStderr();
    // 36 frames with a key frame every 12 give three that need no reference, so at least three
    // pictures are due.
    EXPECT_GE(pictures, frames / 12) << "not even the key frames were decoded";

    // The same decoder then takes the sonar's own intra-only frames, each at once.
    LmrH264Codec producer;
    const int sonarWidth = 128;
    for (int i = 0; i < 6; ++i) {
        // Numbers from 100 on give pictures unlike those of the first stream, so a picture left
        // over from it would exceed the limit below.
        const auto image = numberedImage(100 + i, LmrH264Codec::EncodedHeight, sonarWidth);
        auto packet = encode(producer, image, LmrH264Codec::EncodedHeight, sonarWidth);
        ASSERT_FALSE(packet.empty());
        uint8_t* picture = nullptr;
        int height = 0, w = 0;
        ASSERT_TRUE(codec.Decode(packet.data(), packet.size(), &picture, &height, &w, false)) << "intra frame " << i;
        ASSERT_EQ(w, sonarWidth);
        ASSERT_EQ(height, LmrH264Codec::EncodedHeight);
        EXPECT_LT(meanAbsoluteError(picture, image.data(), image.size()), 2.0) << "intra frame " << i;
    }
}

// ---- pictures cut into slices ----------------------------------------------

// Each packet decoded on its own by a plain one-thread libavcodec decoder:
// the reference pictures, luma rows packed.
std::vector<std::vector<uint8_t>> referencePictures(const std::vector<std::vector<uint8_t>>& packets)
{
    // The yardstick for the slice tests. An empty result stands for a failure, which the caller
    // notices by comparing the counts.
    const AVCodec* h264 = avcodec_find_decoder(AV_CODEC_ID_H264);
    std::unique_ptr<AVCodecContext, ContextDeleter> decoder(avcodec_alloc_context3(h264));
    decoder->thread_count = 1;
    // Asks the decoder to hand out a picture without holding it back; the loop below expects one
    // for each packet, straight after sending it.
    decoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (avcodec_open2(decoder.get(), h264, nullptr) < 0)
        return {};
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    std::vector<std::vector<uint8_t>> pictures;
    for (const auto& bytes : packets) {
        std::vector<uint8_t> padded(bytes);
        padded.resize(padded.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        packet->data = padded.data();
        packet->size = static_cast<int>(bytes.size());
        if (avcodec_send_packet(decoder.get(), packet.get()) < 0 || avcodec_receive_frame(decoder.get(), frame.get()) < 0)
            return {};
        // Packed to width * height without the decoder's row padding, so that it can be compared
        // directly with what Decode writes to a caller's buffer.
        std::vector<uint8_t> picture(static_cast<size_t>(frame->width) * frame->height);
        for (int r = 0; r < frame->height; ++r)
            std::memcpy(picture.data() + static_cast<size_t>(r) * frame->width,
                        frame->data[0] + static_cast<ptrdiff_t>(r) * frame->linesize[0],
                        static_cast<size_t>(frame->width));
        pictures.push_back(std::move(picture));
        av_frame_unref(frame.get());
    }
    return pictures;
}

constexpr int SonarWidth = 512;

// The images depend on the frame number alone, so calling this again, as the test does for the
// count, gives the same four.
std::vector<std::vector<uint8_t>> sonarSizedImages()
{
    std::vector<std::vector<uint8_t>> images;
    for (int i = 0; i < 4; ++i)
        images.push_back(numberedImage(30 + i, LmrH264Codec::EncodedHeight, SonarWidth));
    return images;
}

// A plain function pointer, to which lambdas without captures convert. The packets are encoded
// when the test calls it, not while the table is initialized.
struct SlicedStream {
    const char* name;
    std::vector<std::vector<uint8_t>> (*packets)();
};

// Two kinds of stream: one from the codec's own encoder, and one in which libx264 is told to cut a
// picture into eight slices and to make each frame a key frame, so that a packet can be decoded
// without the others.
const SlicedStream SlicedStreams[] = {
    {"the codec's own frames", [] {
         LmrH264Codec producer;
         std::vector<std::vector<uint8_t>> packets;
         for (const auto& image : sonarSizedImages())
             packets.push_back(encode(producer, image, LmrH264Codec::EncodedHeight, SonarWidth));
         return packets;
     }},
    {"eight slices per picture", [] {
         std::vector<std::vector<uint8_t>> packets;
         for (auto& coded :
              encodeWithX264(sonarSizedImages(), LmrH264Codec::EncodedHeight, SonarWidth, 1, 0, "keyint=1:slices=8"))
             packets.push_back(std::move(coded.bytes));
         return packets;
     }},
};

// Runs once for each entry of SlicedStreams.
class LmrH264CodecSliced : public ::testing::TestWithParam<SlicedStream> {};

// Slice threads change nothing of what the decoder gives: each packet's own
// picture at once, sample for sample the one-thread decoder's.
TEST_P(LmrH264CodecSliced, EachPacketGivesTheOneThreadDecodersPictureAtOnce)
{
    const auto packets = GetParam().packets();
    // encodeWithX264 gives no packets when it fails, and the loop below would then pass without
    // decoding anything.
    ASSERT_EQ(packets.size(), sonarSizedImages().size()) << "libx264 is needed to build the stream";
    const auto expected = referencePictures(packets);
    ASSERT_EQ(expected.size(), packets.size());

    LmrH264Codec codec;
    std::vector<uint8_t> out(static_cast<size_t>(LmrH264Codec::EncodedHeight) * SonarWidth);
    for (size_t i = 0; i < packets.size(); ++i) {
        auto bytes = packets[i];
        uint8_t* target = out.data();
        int height = LmrH264Codec::EncodedHeight, width = SonarWidth;
        ASSERT_TRUE(codec.Decode(bytes.data(), bytes.size(), &target, &height, &width, false)) << "packet " << i;
        ASSERT_EQ(height, LmrH264Codec::EncodedHeight);
        ASSERT_EQ(width, SonarWidth);
        // std::equal reads as many samples from expected[i] as out has, so the sizes must agree
        // first.
        ASSERT_EQ(expected[i].size(), out.size());
        // Exact equality rather than a limit: H.264 defines the decoded samples bit for bit, so
        // the number of threads may not change one of them.
        EXPECT_TRUE(std::equal(out.begin(), out.end(), expected[i].begin())) << "packet " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, LmrH264CodecSliced, ::testing::ValuesIn(SlicedStreams),
                         [](const auto& info) { return testNameOf(info.param.name); });

// Found by fuzzing: parameter sets that allow reordering, a cut key frame,
// other parameter sets and slices of later pictures, all in one packet.
const std::vector<uint8_t> MangledPacket{
    0x00, 0x00, 0x01, 0x67, 0x64, 0x00, 0x0A, 0xAC, 0xD9, 0x49, 0x68, 0x40, 0x00, 0x00, 0x03, 0x00,
    0x40, 0x00, 0x00, 0x0C, 0x83, 0xC4, 0x89, 0x65, 0x80, 0x00, 0x00, 0x00, 0x01, 0x68, 0xEB, 0xE3,
    0xCB, 0x22, 0x00, 0x00, 0x01, 0x65, 0x03, 0x88, 0x88, 0x40, 0x00, 0x00, 0x01, 0x67, 0x64, 0x10,
    0x1F, 0xAC, 0xB9, 0x00, 0x00, 0x01, 0x68, 0xEE, 0x38, 0x00, 0x00, 0x01, 0x41, 0x9A, 0x67, 0x0C,
    0x00, 0x00, 0x00, 0x01, 0x01, 0x9E, 0x61, 0xED, 0x5D};

// What a decoder is fed before the frame under test; as in SlicedStream, the packets are made when
// the test asks for them.
struct Preceding {
    const char* name;
    std::vector<std::vector<uint8_t>> (*packets)();
};

std::vector<std::vector<uint8_t>> reorderingRuns()
{
    std::vector<std::vector<uint8_t>> images;
    for (int i = 0; i < 12; ++i)
        images.push_back(numberedImage(i, 32, 32));
    // Three frames in decoding order to a packet: each gives at most one
    // picture and leaves others held.
    std::vector<std::vector<uint8_t>> runs;
    const auto stream = encodeReorderingStream(images, 32, 32);
    // Every third frame opens a new run, and this has to happen before runs.back() is used. The 12
    // images give four packets: frames 0 to 2 of the stream, then 3 to 5, and so on.
    for (size_t i = 0; i < stream.size(); ++i) {
        if (i % 3 == 0)
            runs.emplace_back();
        runs.back().insert(runs.back().end(), stream[i].bytes.begin(), stream[i].bytes.end());
    }
    return runs;
}

// From no history at all to input that is not H.264. Each case is meant to leave the decoder in a
// different state.
const Preceding PrecedingCases[] = {
    {"nothing", [] { return std::vector<std::vector<uint8_t>>{}; }},
    {"runs of a reordering stream", &reorderingRuns},
    {"a mangled packet", [] { return std::vector<std::vector<uint8_t>>{MangledPacket}; }},
    {"random bytes", [] {
         // The fixed start value gives the same 3000 bytes in each run, so a failure can be
         // repeated. Each byte is the top one of the generator's state.
         std::vector<uint8_t> bytes(3000);
         uint32_t x = 99;
         for (auto& b : bytes)
             b = static_cast<uint8_t>((x = x * 1664525 + 1013904223) >> 24);
         return std::vector<std::vector<uint8_t>>{bytes};
     }},
};

// Runs once for each entry of PrecedingCases.
class LmrH264CodecAfter : public ::testing::TestWithParam<Preceding> {};

// Whatever came before, a self-contained frame decodes to its own picture at
// once.
TEST_P(LmrH264CodecAfter, SelfContainedFrameGetsItsOwnPictureAtOnce)
{
    // A separate codec makes the frame, so the one under test has seen nothing but the preceding
    // packets.
    LmrH264Codec producer;
    const int width = 32;
    const auto image = numberedImage(7, LmrH264Codec::EncodedHeight, width);
    const auto frame = encode(producer, image, LmrH264Codec::EncodedHeight, width);
    ASSERT_FALSE(frame.empty());

    LmrH264Codec codec;
    testing::internal::CaptureStderr();
    for (auto packet : GetParam().packets()) {
        uint8_t* picture = nullptr;
        int height = 0, w = 0;
        // The result is ignored on purpose: these packets may fail or give a picture. What counts
        // is how the codec behaves afterwards.
        codec.Decode(packet.data(), packet.size(), &picture, &height, &w, false);
    }
    testing::internal::GetCapturedStderr();
    // Decoded twice: the first round shows that nothing earlier gets in the way, the second that
    // the first left nothing behind that delays or replaces the next picture.
    for (int i = 0; i < 2; ++i) {
        auto next = frame;
        uint8_t* picture = nullptr;
        int height = 0, w = 0;
        ASSERT_TRUE(codec.Decode(next.data(), next.size(), &picture, &height, &w, false)) << "frame " << i;
        ASSERT_EQ(w, width);
        ASSERT_EQ(height, LmrH264Codec::EncodedHeight);
        EXPECT_LT(meanAbsoluteError(picture, image.data(), image.size()), 2.0) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Preceding, LmrH264CodecAfter, ::testing::ValuesIn(PrecedingCases),
                         [](const auto& info) { return testNameOf(info.param.name); });

TEST(LmrH264FrameKey, ParsedFromTenHexDigitsOnly)
{
    H264FrameKey key = DefaultH264FrameKey;
    // Upper and lower case digits are both accepted, two to a byte.
    EXPECT_TRUE(parseH264FrameKey("0aFF10c3e9", key));
    EXPECT_EQ(key, (H264FrameKey{0x0A, 0xFF, 0x10, 0xC3, 0xE9}));
    // Too few digits, too many, a letter that is not hexadecimal, and a null pointer. The cast
    // lets the list deduce const char* as its element type, which a bare nullptr would prevent.
    for (const char* bad : {"", "0aFF10c3e", "0aFF10c3e9aa", "0aFF10c3eg", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(parseH264FrameKey(bad, key));
    // The refused texts must leave the key parsed before them untouched.
    EXPECT_EQ(key, (H264FrameKey{0x0A, 0xFF, 0x10, 0xC3, 0xE9}));

    // Created before the first setenv; later it would save the test's own value instead of the one
    // from outside.
    const EnvironmentRestorer restorer(H264FrameKeyVariable);
    ::setenv(H264FrameKeyVariable, "0102030405", 1);
    EXPECT_EQ(h264FrameKeyFromEnvironment(), (H264FrameKey{1, 2, 3, 4, 5}));
    ::setenv(H264FrameKeyVariable, "nonsense", 1);
    // A value that cannot be parsed gives the default key, just as an unset variable does below.
    EXPECT_EQ(h264FrameKeyFromEnvironment(), DefaultH264FrameKey);
    ::unsetenv(H264FrameKeyVariable);
    EXPECT_EQ(h264FrameKeyFromEnvironment(), DefaultH264FrameKey);
}

} // namespace
} // namespace lmr::test
