#pragma once
// Finds serial frames in a byte stream:
//   0xA5 x6 | u16 LE frame length (whole frame) | packet | u16 LE CRC | 0x0A
// A frame may arrive split over any number of reads. Noise between frames
// is skipped; when a frame attempt fails (bad length, packet start, end byte
// or CRC) the search goes on from the attempt's second byte, so a good frame
// that started inside the failed attempt is still found.
//
// Searching again must not cost a pass over the failed attempt per start:
// a stream of headers announcing long frames would then take time in the
// square of its length. The parser keeps the CRC register's value after every
// byte held, and a packet's CRC is derived from the values at its two ends, so
// each possible start costs the same small work whatever its length.

#include <cstddef>
#include <cstdint>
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
    enum class Verdict { NeedMore, Failed, Frame };

    // The frames one read refused for their end byte or their CRC.
    struct Refusals {
        uint64_t badEndByte = 0;
        uint64_t badCrc = 0;
        size_t packetLength = 0;   // of the first refused for its end byte
    };

    void parse(const uint8_t* bytes, size_t count, std::vector<std::vector<uint8_t>>& frames, Refusals& refused);
    static void log(const Refusals& refused);
    // Whether a frame starts at m_bytes[start], from the bytes held so far.
    Verdict examine(size_t start, uint16_t& frameLength);
    // The CRC of m_bytes[from, to) from the kept register values.
    uint16_t crcOf(size_t from, size_t to) const;

    IDecode& m_target;
    const uint16_t m_maxFrameLength;
    mutable std::mutex m_mutex;
    std::vector<uint8_t> m_bytes;       // bytes from the next possible frame start on
    std::vector<uint16_t> m_registers;  // CRC register (started at 0) before each byte and after the last
    size_t m_start = 0;                 // next possible frame start in m_bytes
    size_t m_badEndPacketLength = 0;    // of the last frame refused for its end byte
    FrameParserCounters m_counters;
};

} // namespace RuzI4Viz
