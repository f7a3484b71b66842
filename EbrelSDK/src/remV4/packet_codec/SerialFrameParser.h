#pragma once
// Finds serial frames in a byte stream:
//   0xA5 x6 | u16 LE frame length (whole frame) | packet | u16 LE CRC | 0x0A
// A frame may arrive split over any number of reads. Noise between frames
// is skipped; when a frame attempt fails (bad length, packet start, end byte
// or CRC) its bytes after the first are searched again, so a good frame that
// started inside the failed attempt is still found.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace RuzI4Viz {

constexpr size_t FrameSyncCount = 6;
constexpr size_t FrameOverhead = 11;   // sync, length, CRC, end byte
constexpr uint16_t MinFrameLength = 12;
constexpr uint16_t MaxFrameLength = 0x7FFF;

class IDecode {
public:
    virtual ~IDecode() = default;
    // One checked frame's packet; valid only during the call.
    virtual void onFrame(const uint8_t* packet, size_t length) = 0;
};

struct FrameParserCounters {
    uint64_t frames = 0;
    uint64_t badEndByte = 0;
    uint64_t badCrc = 0;
    uint64_t badLength = 0;
    uint64_t badStart = 0;   // the packet did not start with "%D"
};

class SerialFrameParser {
public:
    explicit SerialFrameParser(IDecode& target, uint16_t maxFrameLength = MaxFrameLength)
        : m_target(target), m_maxFrameLength(maxFrameLength) {}

    // Calls the target for every complete good frame, on the caller's
    // thread, after the parser's lock is released. One reader per stream:
    // frames of overlapping feeds may reach the target in either order.
    void feed(const uint8_t* bytes, size_t count);

    FrameParserCounters counters() const;

private:
    enum class State { Search, Sync, LengthLow, LengthHigh, Packet, CrcLow, CrcHigh, End };
    enum class Step { Continue, Failed, Done };

    void parse(const uint8_t* bytes, size_t count, std::vector<std::vector<uint8_t>>& frames);
    Step step(uint8_t byte);
    Step finish(uint8_t endByte);
    void reset();

    IDecode& m_target;
    const uint16_t m_maxFrameLength;
    mutable std::mutex m_mutex;
    State m_state = State::Search;
    size_t m_syncCount = 0;
    uint16_t m_frameLength = 0;
    uint16_t m_crc = 0;
    std::vector<uint8_t> m_packet;
    std::vector<uint8_t> m_attempt;    // every byte since the attempt's first sync byte
    std::deque<uint8_t> m_rescan;      // bytes of a failed attempt still to examine
    FrameParserCounters m_counters;
};

} // namespace RuzI4Viz
