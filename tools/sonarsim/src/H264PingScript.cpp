/*
 * Builds a complete H.264 ping from a script: it draws the image from a sample function, encodes
 * it, cuts the result into fragments and arranges the datagrams in sending order. The caller can
 * pass an encoder to reuse over several pings, or let the second overload make one for a single
 * ping.
 */
#include "sonarsim/PingScript.h"

#include <stdexcept>

namespace sonarsim {

BuiltH264Ping buildH264Ping(const H264PingScript& s, H264ImageEncoder& encoder)
{
    const SampleFunction samples = s.samples ? s.samples : samplepattern::gradient();
    BuiltH264Ping p;
    p.frameNumber = s.frameNumber;
    // The limit of 65535 keeps the casts to uint16_t below from wrapping. Odd sizes pass here but
    // are refused by the encoder.
    if (s.width <= 0 || s.height <= 0 || s.width > 0xFFFF || s.height > 0xFFFF)
        throw std::invalid_argument("an H.264 ping needs a width and height from 1 to 65535");
    p.image.resize(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height));
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            p.image[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x)]
                = static_cast<uint8_t>(samples(static_cast<uint16_t>(y), static_cast<uint16_t>(x)));
    p.accessUnit = encoder.encode(p.image, s.width, s.height);

    H264Fragment first;
    first.header.linkVersion = s.linkVersion;
    first.header.deviceId = s.deviceId;
    first.frameNumber = s.frameNumber;
    first.frameFlags = s.frameFlags;
    first.word16 = s.word16;
    first.word18 = s.word18;
    first.word20 = s.word20;
    first.word24 = s.word24;
    for (const auto& f : fragmentFrame(p.accessUnit, first, s.maxFragmentData))
        p.fragments.push_back(encode(f));
    if (s.sendOrder.empty()) {
        p.datagrams = p.fragments;
    } else {
        // The order may repeat or omit fragments: {2, 0, 0} sends the third once, the first twice
        // and the second not at all. An index past the last fragment throws std::out_of_range.
        for (uint16_t i : s.sendOrder)
            p.datagrams.push_back(p.fragments.at(i));
    }
    return p;
}

BuiltH264Ping buildH264Ping(const H264PingScript& s)
{
    H264ImageEncoder encoder(s.encoder);
    return buildH264Ping(s, encoder);
}

} // namespace sonarsim
