#include "sector/SectorMessages.h"

#include "wire/ByteOrder.h"

#include <algorithm>

namespace lmr::sector {

DigitisationGates::DigitisationGates()
{
    m_message[0] = MessageType;
    m_message[7] = 1;
}

DigitisationGates::Extent DigitisationGates::update(const GatePair* pairs, size_t pairCount, size_t beams)
{
    Extent extent;
    if (!pairs)
        return extent;
    const size_t n = std::min({beams, pairCount, MaxPairs});
    for (size_t i = 0; i < n; ++i) {
        writeU16(m_message.data(), PairsOffset + 4 * i, pairs[i].start);
        writeU16(m_message.data(), PairsOffset + 4 * i + 2, pairs[i].end);
        extent.smallestStart = std::min(extent.smallestStart, pairs[i].start);
        extent.largestEnd = std::max(extent.largestEnd, pairs[i].end);
    }
    return extent;
}

std::vector<uint8_t> channelInhibitMessage(const uint8_t* flags, size_t count)
{
    std::vector<uint8_t> m(ChannelInhibit::Length, 0);
    m[0] = ChannelInhibit::MessageType;
    m[7] = 1;
    const size_t n = flags ? std::min(count, ChannelInhibit::MaxChannels) : 0;
    constexpr size_t First = 8;
    for (size_t i = 0; i < n; ++i) {
        const uint16_t word = flags[i] != 0 ? 0xFFFF : 0;
        writeU16(m.data(), First + 2 * i, word);
        writeU16(m.data(), First + 2 * n + 2 * i, word);
    }
    writeU32(m.data(), First + 4 * n, 0xFFFFFFFF);
    return m;
}

} // namespace lmr::sector
