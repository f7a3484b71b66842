// Serial byte streams straight into the frame parser, in reads of sizes the
// input chooses, against the frames the stream holds by definition: the
// parser must find exactly those, in order, whatever the reads.

#include "FramesByDefinition.h"

#include "packet_codec/SerialFrameParser.h"

#include <cstdlib>
#include <vector>

namespace {

// Small enough that fuzzed lengths often fit in the input.
constexpr uint16_t FrameLimit = 512;

class Collect : public RuzI4Viz::IDecode {
public:
    void onFrame(const uint8_t* packet, size_t length) override { frames.emplace_back(packet, packet + length); }
    std::vector<std::vector<uint8_t>> frames;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t readSize = size_t(data[0] % 64) + 1;
    const std::vector<uint8_t> stream(data + 1, data + size);
    Collect found;
    RuzI4Viz::SerialFrameParser parser(found, FrameLimit);
    for (size_t at = 0; at < stream.size(); at += readSize) {
        // An exact-size copy, so that a read past the chunk is caught.
        const std::vector<uint8_t> chunk(stream.begin() + long(at),
                                         stream.begin() + long(std::min(stream.size(), at + readSize)));
        parser.feed(chunk.data(), chunk.size());
    }
    if (found.frames != remv4test::framesByDefinition(stream, FrameLimit))
        std::abort();
    return 0;
}
