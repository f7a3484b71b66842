#pragma once
// The two per-beam and per-channel messages of the sector heads: the
// digitisation gates (one start and end sample per beam) and the receive
// channel inhibit list.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lmr::sector {

struct GatePair {
    uint16_t start;
    uint16_t end;
};

// The gates message is kept: pairs beyond the beams given keep their last
// values, and the whole message is sent again after the sonar restarted.
class DigitisationGates {
public:
    static constexpr uint8_t MessageType = 0x3A;
    static constexpr size_t MaxPairs = 256;
    static constexpr size_t PairsOffset = 10;
    static constexpr size_t Length = PairsOffset + 4 * MaxPairs;

    struct Extent {
        uint16_t smallestStart = 0xFFFF;
        uint16_t largestEnd = 0;
    };

    DigitisationGates();
    // Takes the first min(beams, pairs, 256) pairs; returns the extent of
    // the pairs taken (0xFFFF and 0 when none).
    Extent update(const GatePair* pairs, size_t pairCount, size_t beams);
    const std::array<uint8_t, Length>& message() const { return m_message; }

private:
    std::array<uint8_t, Length> m_message{};
};

struct ChannelInhibit {
    static constexpr uint8_t MessageType = 0x27;
    static constexpr size_t Length = 518;
    static constexpr size_t MaxChannels = 126;
};

// One word per channel (0xFFFF when its flag is set), the same words again,
// then 0xFFFFFFFF.
std::vector<uint8_t> channelInhibitMessage(const uint8_t* flags, size_t count);

} // namespace lmr::sector
