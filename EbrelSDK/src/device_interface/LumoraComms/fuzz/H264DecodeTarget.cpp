// Fuzz target: arbitrary packets into the H.264 codec's Decode, plain or
// scrambled, into the codec's buffer or the caller's; after them a known
// good frame must decode to its known picture, whatever came before. The
// input's layout is in H264DecodeInput.h.

#include "FuzzBytes.h"
#include "FuzzSetup.h"
#include "H264DecodeInput.h"

#include "codec/LmrH264Codec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace lmr;
using namespace lmr::fuzz;

// A narrow frame keeps every iteration's final decode short.
constexpr int GoodWidth = 32;

struct GoodFrame {
    std::vector<uint8_t> packet;
    std::vector<uint8_t> picture;   // as the codec decodes it, EncodedHeight rows of GoodWidth
};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "h264 decode target: %s\n", what);
    std::abort();
}

GoodFrame makeGoodFrame()
{
    std::vector<uint8_t> image(static_cast<size_t>(GoodWidth) * 256);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(40 + (i * 7) % 150);
    LmrH264Codec producer;
    GoodFrame good;
    good.packet.resize(1 << 20);
    size_t length = good.packet.size();
    if (!producer.Encode(image.data(), &length, good.packet.data(), 256, GoodWidth))
        fail("the good frame could not be encoded");
    good.packet.resize(length);

    LmrH264Codec decoder;
    auto copy = good.packet;
    uint8_t* picture = nullptr;
    int height = 0, width = 0;
    if (!decoder.Decode(copy.data(), copy.size(), &picture, &height, &width, false) || width != GoodWidth ||
        height != LmrH264Codec::EncodedHeight)
        fail("the good frame does not decode on a new codec");
    good.picture.assign(picture, picture + static_cast<size_t>(height) * width);
    return good;
}

const GoodFrame& goodFrame()
{
    static const GoodFrame frame = makeGoodFrame();
    return frame;
}

// The packet is the caller's to lose: the codec may descramble it in place.
void decodeInto(LmrH264Codec& codec, std::vector<uint8_t>& packet, const h264input::Header& header)
{
    const bool scrambled = (header.flags & h264input::flag::Scrambled) != 0;
    int height = 1 + header.rows;
    int width = 1 + 4 * header.columns;
    // One byte beyond the buffer's end must stay as it was.
    std::vector<uint8_t> buffer(static_cast<size_t>(height) * width + 1, 0xA5);
    uint8_t* target = (header.flags & h264input::flag::CallerBuffer) ? buffer.data() : nullptr;
    uint8_t* const given = target;
    if (!codec.Decode(packet.data(), packet.size(), &target, &height, &width, scrambled))
        return;
    if (given && buffer.back() != 0xA5)
        fail("a decode wrote past the caller's buffer");
    if (!given && (!target || static_cast<size_t>(height) * width > LmrH264Codec::DecodedImageBytes))
        fail("a decode gave a picture larger than the codec's buffer");
}

void expectGoodFrame(LmrH264Codec& codec, bool scrambled)
{
    const GoodFrame& good = goodFrame();
    auto packet = good.packet;
    if (scrambled)
        for (size_t i = 0; i < packet.size(); ++i)
            packet[i] ^= codec.key()[i % codec.key().size()];
    uint8_t* picture = nullptr;
    int height = 0, width = 0;
    if (!codec.Decode(packet.data(), packet.size(), &picture, &height, &width, scrambled))
        fail("the good frame gave no picture after the input's packets");
    if (width != GoodWidth || height != LmrH264Codec::EncodedHeight)
        fail("the good frame came back with another size");
    if (std::memcmp(picture, good.picture.data(), good.picture.size()) != 0)
        fail("the good frame came back with another picture");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietProcess();
    goodFrame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBytes input(data, size);
    h264input::Header header;
    header.flags = input.byte();
    header.rows = input.byte();
    header.columns = input.byte();

    LmrH264Codec codec(DefaultH264FrameKey);
    while (!input.empty()) {
        const uint16_t length = input.u16();
        auto packet = input.take(length);
        if (!packet.empty())
            decodeInto(codec, packet, header);
    }
    expectGoodFrame(codec, (header.flags & h264input::flag::GoodFrameScrambled) != 0);
    return 0;
}
