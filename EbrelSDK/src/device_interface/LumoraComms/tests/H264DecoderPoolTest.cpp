// The pool of H.264 decoders: pictures in the order of their units, each the
// one a one-thread decoder gives, for intra-only streams (an undecodable
// unit among them) and streams of groups of pictures.
#include "codec/H264DecoderPool.h"
#include "codec/LmrH264Codec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

namespace lmr::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Pictures have the codec's full encoded height, so a buffer of Rows * Width bytes holds one whole
// 8-bit picture.
constexpr int Rows = LmrH264Codec::EncodedHeight;
constexpr int Width = 64;

// The image depends on the frame number alone, so the streams are the same on every run. A bright
// band 64 rows high moves down with the number and the noise is seeded from it, so a picture given
// out of turn fails the pixel comparison. Noise adds 0 to 15, giving 30 to 45 outside the band and
// 200 to 215 within it: no byte wraps. For frame 13 the band index is 1, so rows 64 to 127 are
// bright.
Bytes numberedImage(int frame)
{
    Bytes image(static_cast<size_t>(Rows) * Width);
    uint32_t noise = 777u + static_cast<uint32_t>(frame);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Width; ++c) {
            noise = noise * 1103515245 + 12345;
            const bool band = (r / 64) % 12 == frame % 12;
            image[static_cast<size_t>(r) * Width + c] = static_cast<uint8_t>((band ? 200 : 30) + (noise >> 28));
        }
    return image;
}

// libx264 through libavcodec: groups of `gop` pictures, no reordering.
std::vector<Bytes> encodeGroups(int frames, int gop, const char* x264Params)
{
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    // Without libx264 the stream is empty, and the caller's check of the unit count reports it.
    if (!x264)
        return {};
    AVCodecContext* encoder = avcodec_alloc_context3(x264);
    encoder->width = Width;
    encoder->height = Rows;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, 25};
    encoder->gop_size = gop;
    encoder->max_b_frames = 0;
    encoder->thread_count = 1;
    av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
    // The loop below sends no final null frame to drain the encoder. It relies on a packet coming
    // out for each picture at once, which this tune, one thread and no B-frames give; a delayed
    // packet would be lost and the unit count would fall short.
    av_opt_set(encoder->priv_data, "tune", "zerolatency", 0);
    av_opt_set(encoder->priv_data, "x264-params", x264Params, 0);
    std::vector<Bytes> units;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = Width;
    frame->height = Rows;
    if (avcodec_open2(encoder, x264, nullptr) >= 0 && av_frame_get_buffer(frame, 0) >= 0) {
        // The encoder may still hold a reference to the buffer of the picture before, so the frame
        // is made writable before its pixels are overwritten.
        for (int i = 0; i < frames && av_frame_make_writable(frame) >= 0; ++i) {
            const Bytes image = numberedImage(i);
            // Rows are copied one at a time because linesize may be padded beyond Width.
            for (int r = 0; r < Rows; ++r)
                std::memcpy(frame->data[0] + static_cast<ptrdiff_t>(r) * frame->linesize[0],
                            image.data() + static_cast<size_t>(r) * Width, Width);
            // Both chroma planes are half as high and filled with 128, neutral grey, so only luma
            // differs between pictures.
            for (int plane = 1; plane <= 2; ++plane)
                std::memset(frame->data[plane], 128, static_cast<size_t>(frame->linesize[plane]) * (Rows / 2));
            frame->pts = i;
            if (avcodec_send_frame(encoder, frame) < 0)
                break;
            while (avcodec_receive_packet(encoder, packet) >= 0) {
                // The bytes are copied out before the unref, which gives up the packet's buffer.
                units.emplace_back(packet->data, packet->data + packet->size);
                av_packet_unref(packet);
            }
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    return units;
}

// The codec's own intra frames, an undecodable unit among them.
std::vector<Bytes> codecFramesWithGarbage()
{
    LmrH264Codec producer;
    std::vector<Bytes> units;
    for (int i = 0; i < 10; ++i) {
        const Bytes image = numberedImage(i);
        Bytes unit(1 << 20);
        // The length goes in as the buffer's capacity and comes back as the bytes written, to
        // which the unit is then cut.
        size_t length = unit.size();
        if (!producer.Encode(image.data(), &length, unit.data(), Rows, Width))
            return {};
        unit.resize(length);
        units.push_back(std::move(unit));
    }
    Bytes garbage(2000);
    uint32_t x = 5;
    for (auto& b : garbage)
        b = static_cast<uint8_t>((x = x * 1664525 + 1013904223) >> 24);
    // Inserted at index 4, the garbage moves pictures 4 to 9 on to units 5 to 10: eleven units,
    // ten pictures. Good units on both sides show that decoding goes on after the failure.
    units.insert(units.begin() + 4, garbage);
    return units;
}

// The codec's own intra frames with their parameter sets kept only in the
// first unit, as an encoder that sends them once writes them.
std::vector<Bytes> withSetsOnlyInTheFirst(std::vector<Bytes> units)
{
    for (size_t u = 1; u < units.size(); ++u) {
        Bytes kept;
        const Bytes& unit = units[u];
        // Copies every NAL unit but the sequence (7) and picture (8) parameter sets.
        size_t i = 0;
        // Each round takes the piece from i up to the next 0 0 1. In 0 0 1 68 CE 0 0 1 65 88 (the
        // type bytes in hex), the search starts at 3 and stops at 5; 0x68 & 0x1F is 8, so the
        // first piece is dropped, and 0x65 gives 5, so the second is kept. The extra zero of a
        // four-byte start code between two pieces goes with the piece before it.
        while (i < unit.size()) {
            size_t next = i + 3;
            while (next + 3 <= unit.size() && !(unit[next] == 0 && unit[next + 1] == 0 && unit[next + 2] == 1))
                ++next;
            // Fewer than three bytes are left to hold a start code, so the last piece runs to the
            // end of the unit.
            if (next + 3 > unit.size())
                next = unit.size();
            const bool isStart = i + 3 <= unit.size() && unit[i] == 0 && unit[i + 1] == 0 && unit[i + 2] == 1;
            // A piece that doesn't begin with a start code gets type -1 and is kept as it is.
            const int type = isStart && i + 3 < unit.size() ? unit[i + 3] & 0x1F : -1;
            if (type != 7 && type != 8)
                kept.insert(kept.end(), unit.begin() + static_cast<std::ptrdiff_t>(i),
                            unit.begin() + static_cast<std::ptrdiff_t>(next));
            i = next;
        }
        units[u] = std::move(kept);
    }
    return units;
}

struct PoolStream {
    const char* name;
    std::vector<Bytes> (*units)();
    size_t expectedUnits;
    size_t expectedPictures;
};

// Twelve pictures in groups of five start groups at 0, 5 and 10, the last group having two
// pictures. Scene cuts are off because the jumping band could otherwise start a group early.
const PoolStream PoolStreams[] = {
    {"IntraFramesAndGarbage", &codecFramesWithGarbage, 11, 10},
    {"GroupsOfFivePictures", [] { return encodeGroups(12, 5, "keyint=5:min-keyint=5:scenecut=0"); }, 12, 12},
};

class H264DecoderPoolStreams : public ::testing::TestWithParam<PoolStream> {};

TEST_P(H264DecoderPoolStreams, GivesTheOneThreadDecodersPicturesInOrder)
{
    const auto units = GetParam().units();
    ASSERT_EQ(units.size(), GetParam().expectedUnits) << "libx264 is needed to build the stream";

    // The reference: one decoder, one thread, the units in order.
    LmrH264Codec single(DefaultH264FrameKey, 1);
    std::vector<Bytes> expected;
    for (const auto& unit : units) {
        // Decode gets a copy, so the pool is later given the very bytes in units.
        Bytes copy = unit, out(static_cast<size_t>(Rows) * Width);
        uint8_t* target = out.data();
        int height = Rows, width = Width;
        // An empty entry marks a unit the reference decoder refused; the pool must refuse the same
        // one.
        if (!single.Decode(copy.data(), copy.size(), &target, &height, &width, false))
            out.clear();
        expected.push_back(std::move(out));
    }

    H264DecoderPool pool(Rows, Width, 3, 2);
    ASSERT_EQ(pool.decoders(), 3);
    // All units are submitted before any picture is taken, and sequence numbers count up from 0 in
    // the order of submission.
    for (size_t i = 0; i < units.size(); ++i)
        EXPECT_EQ(pool.submit(units[i]), static_cast<int64_t>(i));
    H264DecoderPool::Picture picture;
    size_t decoded = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        ASSERT_TRUE(pool.next(picture)) << "unit " << i;
        EXPECT_EQ(picture.sequence, static_cast<int64_t>(i));
        // An undecodable unit still takes its turn: it comes with its own sequence number and
        // decoded false, so later pictures keep their places.
        ASSERT_EQ(picture.decoded, !expected[i].empty()) << "unit " << i;
        if (!picture.decoded)
            continue;
        ++decoded;
        EXPECT_EQ(picture.height, Rows);
        EXPECT_EQ(picture.width, Width);
        // Compared inside EXPECT_TRUE so that a mismatch prints the unit's number and not two
        // whole pictures.
        EXPECT_TRUE(picture.pixels == expected[i]) << "unit " << i;
    }
    EXPECT_EQ(decoded, GetParam().expectedPictures);
    // With every unit accounted for, next has to return false instead of waiting for more.
    EXPECT_FALSE(pool.next(picture)) << "nothing outstanding";
    EXPECT_FALSE(pool.tryNext(picture));
}

// Gives the picture's pixels, or an empty vector when decoding fails or the size isn't Rows by
// Width. Callers compare the results directly, so two failures count as equal.
Bytes decodeOnce(LmrH264Codec& codec, Bytes unit)
{
    Bytes out(static_cast<size_t>(Rows) * Width);
    uint8_t* target = out.data();
    int height = Rows, width = Width;
    if (!codec.Decode(unit.data(), unit.size(), &target, &height, &width, false) || height != Rows || width != Width)
        out.clear();
    return out;
}

// An encoder that sends its parameter sets once, before its first picture,
// and an undecodable unit later that makes the decoder start afresh: the
// restarted decoder, and any decoder of a pool, is given the kept sets, and
// every picture is the one the self-contained unit gives.
TEST(H264DecoderPool, AStreamWhoseParameterSetsComeOnceDecodesEveryPicture)
{
    const std::vector<Bytes> whole = codecFramesWithGarbage();
    ASSERT_EQ(whole.size(), 11u) << "libx264 is needed to build the stream";
    constexpr size_t Garbage = 4;
    const std::vector<Bytes> once = withSetsOnlyInTheFirst(whole);
    // Makes sure the sets were really removed; otherwise the rest would pass without testing
    // anything. The garbage is left out, as it need not get shorter.
    for (size_t i = 1; i < once.size(); ++i)
        if (i != Garbage) {
            ASSERT_LT(once[i].size(), whole[i].size()) << "unit " << i << " kept its parameter sets";
        }

    // The reference: each self-contained unit on a decoder of its own, one thread.
    std::vector<Bytes> expected;
    for (const auto& unit : whole) {
        // A new codec for each unit keeps parameter sets from carrying over, so each expected
        // picture rests on its own unit alone.
        LmrH264Codec fresh(DefaultH264FrameKey, 1);
        expected.push_back(decodeOnce(fresh, unit));
        // The index just added is expected.size() - 1, and only index 4 may be empty.
        ASSERT_EQ(expected.back().empty(), expected.size() - 1 == Garbage);
    }

    LmrH264Codec single(DefaultH264FrameKey, 1);
    // Unit 4 is expected empty, so the comparison also requires the codec to refuse it.
    for (size_t i = 0; i < once.size(); ++i)
        EXPECT_TRUE(decodeOnce(single, once[i]) == expected[i]) << "one codec, unit " << i;

    H264DecoderPool pool(Rows, Width, 3, 2);
    for (const auto& unit : once)
        pool.submit(unit);
    H264DecoderPool::Picture picture;
    for (size_t i = 0; i < once.size(); ++i) {
        ASSERT_TRUE(pool.next(picture));
        ASSERT_EQ(picture.decoded, i != Garbage) << "pool, unit " << i;
        EXPECT_TRUE(!picture.decoded || picture.pixels == expected[i]) << "pool, unit " << i;
    }
}

// The ready call comes for every picture, each in its turn: taken with
// tryNext as the calls come, every picture is had in order.
TEST(H264DecoderPool, TheReadyCallLetsEveryPictureBeTakenInOrder)
{
    std::vector<Bytes> units = codecFramesWithGarbage();
    ASSERT_EQ(units.size(), 11u) << "libx264 is needed to build the stream";
    std::mutex mutex;
    std::condition_variable called;
    int calls = 0;
    // The pool is declared after the mutex, condition variable and counter its callback uses, so
    // it is destroyed before them.
    H264DecoderPool pool(Rows, Width, 3, 2, [&] {
        {
            std::lock_guard lock(mutex);
            ++calls;
        }
        called.notify_all();
    });
    for (const auto& unit : units)
        pool.submit(unit);
    std::vector<int64_t> taken;
    int seen = 0;
    // Several calls may come before this thread wakes, so it notes the count and takes all that is
    // ready. If calls goes from 0 to 3, seen becomes 3 and the next wait needs a fourth. A call
    // whose picture was already taken costs one empty round.
    while (taken.size() < units.size()) {
        std::unique_lock lock(mutex);
        // The time limit turns a missing call into a failure instead of a hang.
        ASSERT_TRUE(called.wait_for(lock, std::chrono::seconds(60), [&] { return calls > seen; }))
            << taken.size() << " pictures taken";
        seen = calls;
        // The callback needs this mutex too, so it is released before the pool is asked for
        // pictures.
        lock.unlock();
        H264DecoderPool::Picture picture;
        while (pool.tryNext(picture))
            taken.push_back(picture.sequence);
    }
    for (size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(taken[i], static_cast<int64_t>(i));
}

// Names the cases after their streams instead of by index; googletest accepts only letters, digits
// and underscores here.
INSTANTIATE_TEST_SUITE_P(Streams, H264DecoderPoolStreams, ::testing::ValuesIn(PoolStreams),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(H264DecoderPool, OnlyUnitsWithParameterSetsAndOnlyIdrSlicesStartAfresh)
{
    // The low five bits of the byte after the start code give the type: 0x67 is 7, 0x68 is 8, 0x65
    // is 5, 0x41 is 1 and 0x06 is 6. The first has a four-byte start code and the others three, so
    // both forms are read.
    const Bytes sps{0, 0, 0, 1, 0x67, 0x42}, pps{0, 0, 1, 0x68, 0xCE}, idr{0, 0, 1, 0x65, 0x88},
        slice{0, 0, 1, 0x41, 0x9A}, sei{0, 0, 1, 0x06, 0x05};
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // True needs both parameter sets and at least one slice, with no slice other than IDR; an SEI
    // in front or a second IDR slice changes nothing. The empty unit has size 0 and perhaps a null
    // pointer, and must give false.
    const struct {
        Bytes unit;
        bool afresh;
    } cases[] = {
        {join({sps, pps, idr}), true},
        {join({sei, sps, pps, idr, idr}), true},
        {join({idr}), false},
        {join({sps, idr}), false},
        {join({sps, pps, slice}), false},
        {join({sps, pps, idr, slice}), false},
        {join({sps, pps}), false},
        {Bytes{}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(H264DecoderPool::startsAfresh(cases[i].unit.data(), cases[i].unit.size()), cases[i].afresh)
            << "case " << i;
}

} // namespace
} // namespace lmr::test
