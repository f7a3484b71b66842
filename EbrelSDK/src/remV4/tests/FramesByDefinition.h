#pragma once
// The frames a serial byte stream holds, found the plain way: at each
// position try a frame; a good one is taken and skipped, anything else moves
// one byte on, and a frame the stream ends inside is waited for. Slow (a pass per position), and the measure the frame parser
// is held to in the tests and the fuzz target.

#include "packet_codec/Crc16.h"
#include "packet_codec/SerialFrameParser.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace remv4test {

inline std::vector<std::vector<uint8_t>> framesByDefinition(const std::vector<uint8_t>& s,
                                                            size_t maxLength = RuzI4Viz::MaxFrameLength)
{
    using namespace RuzI4Viz;
    std::vector<std::vector<uint8_t>> found;
    size_t p = 0;
    while (p + FrameSyncCount + 2 <= s.size()) {
        const bool sync = std::all_of(s.begin() + long(p), s.begin() + long(p + FrameSyncCount),
                                      [](uint8_t b) { return b == 0xA5; });
        const size_t length = s[p + 6] | s[p + 7] << 8;
        bool good = sync && length >= MinFrameLength && length <= maxLength;
        if (good) {
            const size_t packetLength = length - FrameOverhead;
            bool waiting = false;
            for (size_t i = 0; good && !waiting && i < std::min<size_t>(packetLength, 2); ++i) {
                if (p + 8 + i >= s.size())
                    waiting = true;
                else
                    good = s[p + 8 + i] == "%D"[i];
            }
            // A start still whole when the stream ends waits for the rest of
            // its frame, and with it every frame after it.
            if (good && (waiting || p + length > s.size()))
                break;
        }
        if (good) {
            const size_t packetLength = length - FrameOverhead;
            const uint16_t crc = uint16_t(s[p + length - 3] | s[p + length - 2] << 8);
            good = s[p + length - 1] == 0x0A && (crc == 0 || crc == crc16CcittFalse(s.data() + p + 8, packetLength));
        }
        if (!good) {
            ++p;
            continue;
        }
        found.emplace_back(s.begin() + long(p + 8), s.begin() + long(p + length - 3));
        p += length;
    }
    return found;
}

} // namespace remv4test
