/*
 * Splits an encoded frame into numbered fragments and converts single fragments to and from
 * datagram bytes. fragmentFrame copies a template fragment for each piece and fills in index,
 * total length and data; encode then writes each piece behind a fixed-size header, and
 * decodeH264Fragment reads it back.
 */
#include "sonarsim/H264Messages.h"

#include <stdexcept>

namespace sonarsim {

Bytes encode(const H264Fragment& m)
{
    Bytes b(kH264FragmentHeaderSize + m.data.size(), 0);
    CommonHeader h = m.header;
    h.type = type::H264Fragment;
    writeHeader(b, h);
    putU32(b, 8, m.frameNumber);
    putU16(b, 12, m.fragmentIndex);
    putU16(b, 14, m.frameFlags);
    putU16(b, 16, m.word16);
    putU16(b, 18, m.word18);
    putU32(b, 20, m.word20);
    putU32(b, 24, m.word24);
    // Offset 28 holds the length of this fragment's data, offset 32 that of the whole frame.
    putU32(b, 28, static_cast<uint32_t>(m.data.size()));
    putU32(b, 32, m.totalLength);
    std::copy(m.data.begin(), m.data.end(), b.begin() + kH264FragmentHeaderSize);
    return b;
}

std::optional<H264Fragment> decodeH264Fragment(const uint8_t* d, std::size_t size)
{
    auto h = readHeader(d, size);
    // The size test must come before the subtraction below, which would wrap around for a datagram
    // shorter than the header.
    if (!h || h->type != type::H264Fragment || size < kH264FragmentHeaderSize)
        return std::nullopt;
    const uint32_t length = getU32(d, size, 28);
    if (length != size - kH264FragmentHeaderSize)
        return std::nullopt;
    H264Fragment m;
    m.header = *h;
    m.frameNumber = getU32(d, size, 8);
    m.fragmentIndex = getU16(d, size, 12);
    m.frameFlags = getU16(d, size, 14);
    m.word16 = getU16(d, size, 16);
    m.word18 = getU16(d, size, 18);
    m.word20 = getU32(d, size, 20);
    m.word24 = getU32(d, size, 24);
    m.totalLength = getU32(d, size, 32);
    m.data.assign(d + kH264FragmentHeaderSize, d + size);
    return m;
}

std::vector<H264Fragment> fragmentFrame(const Bytes& frame, const H264Fragment& first, std::size_t maxFragmentData)
{
    if (maxFragmentData == 0)
        throw std::invalid_argument("a fragment must carry at least one byte");
    // The index has 16 bits. A quotient of at most 65534 plus one piece for the remainder gives at
    // most 65535 fragments, so the highest index is 65534.
    if (frame.size() / maxFragmentData >= 0xFFFF)
        throw std::invalid_argument("the frame needs more than 65535 fragments");
    std::vector<H264Fragment> out;
    // A frame of 2500 bytes with a limit of 1000 gives pieces of 1000, 1000 and 500 bytes with
    // indices 0, 1 and 2. The out.empty() test lets an empty frame through once, so it still
    // yields one fragment without data.
    for (std::size_t at = 0; at < frame.size() || out.empty(); at += maxFragmentData) {
        H264Fragment f = first;
        f.fragmentIndex = static_cast<uint16_t>(out.size());
        f.totalLength = static_cast<uint32_t>(frame.size());
        const std::size_t n = std::min(maxFragmentData, frame.size() - at);
        f.data.assign(frame.begin() + static_cast<std::ptrdiff_t>(at), frame.begin() + static_cast<std::ptrdiff_t>(at + n));
        out.push_back(std::move(f));
        if (frame.empty())
            break;
    }
    return out;
}

} // namespace sonarsim
