#pragma once
// The messages a sonar sends for one ping: head 'A', one line 'B' per
// transmitted range line and tail 'C'; the zoom image stream's head 0xD5,
// line 0xD6 and tail 0xD7; the run-length coding of 8-bit lines and the
// 36-byte tail record the host library hands to its handler.
//
// Decoders check the type byte and the length their layout needs and return
// nullopt otherwise. Encoders write the type byte of their message kind
// (the zoom stream's kinds where a `zoom` flag asks for them).

#include "sonarsim/Wire.h"

#include <array>

namespace sonarsim {

namespace type {
constexpr uint8_t PingHead = 0x41;   // 'A'
constexpr uint8_t PingLine = 0x42;   // 'B'
constexpr uint8_t PingTail = 0x43;   // 'C'
constexpr uint8_t ZoomHead = 0xD5;
constexpr uint8_t ZoomLine = 0xD6;
constexpr uint8_t ZoomTail = 0xD7;
constexpr uint8_t TailRecord = 0x61; // 'a', a handler record, not a wire message
} // namespace type

// Request types of the retry request '0' (RetryRequest in DeviceMessages.h)
// that the host sends for the two streams.
namespace retry {
constexpr uint16_t PingRun = 1;         // first line, line count
constexpr uint16_t PingWhole = 2;       // (2, 0, 1)
constexpr uint16_t ZoomRun = 5;
constexpr uint16_t ZoomWhole = 6;
} // namespace retry

constexpr std::size_t kPingHeadSize = 48;
constexpr std::size_t kZoomHeadSize = 56;
constexpr std::size_t kPingLineHeaderSize = 16;
constexpr std::size_t kPingTailSize = 12;
constexpr std::size_t kTailRecordSize = 36;
// The host receives a line into a 2048-byte message buffer.
constexpr std::size_t kMaxPingLineSize = 2048;
constexpr std::size_t kMaxLineDataSize = kMaxPingLineSize - kPingLineHeaderSize;
constexpr uint16_t kMaxBeams8Bit = kMaxLineDataSize;        // 2032
constexpr uint16_t kMaxBeams16Bit = kMaxLineDataSize / 2;   // 1016
// Ping ids run 0..254 and wrap to 0.
constexpr unsigned kPingIdModulus = 255;
inline uint8_t nextPingId(uint8_t id) { return static_cast<uint8_t>((id + 1u) % kPingIdModulus); }

namespace lineflag {
constexpr uint16_t EightBit = 0x0004;   // clear = 16-bit big-endian samples
constexpr uint16_t Mask = 0x003F;       // the head's bits copied into every line
} // namespace lineflag

namespace pingword {
constexpr uint16_t IdMask = 0x00FF;
constexpr uint16_t TransducerBit = 0x0100;
constexpr uint16_t RowShift = 9;        // bits 9-10: 1 = left half, 3 = right half of a split sector
constexpr uint16_t RowMask = 0x0600;
constexpr uint16_t ModifierLoadToggle = 0x2000;
constexpr uint16_t TableLoadToggle = 0x4000;
inline uint16_t make(uint8_t pingId, bool transducerBit, uint8_t row, uint16_t otherBits = 0)
{
    return static_cast<uint16_t>((otherBits & ~(IdMask | TransducerBit | RowMask)) | pingId
                                 | (transducerBit ? TransducerBit : 0) | ((row & 3u) << RowShift));
}
} // namespace pingword

struct PingHead {
    CommonHeader header { type::PingHead, 1, 0, 0, node::Host, node::Node2 };
    uint16_t pingWord = 0;             // 8
    uint16_t lineFlags = lineflag::EightBit;   // 10
    uint32_t word12 = 0;
    uint32_t word16 = 0;
    uint16_t firstLine = 0;            // 20
    uint16_t endLine = 0;              // 22
    uint32_t word24 = 0;
    uint16_t beamCount = 0;            // 28
    uint16_t word30 = 0;
    std::array<uint8_t, 12> bytes32 {};   // 32..43
    uint8_t compression = 0;           // 44: nonzero = 8-bit lines are run-length coded
    uint8_t rangeCompression = 0;      // 45
    uint8_t decimationMinusOne = 0;    // 46
    uint8_t byte47 = 0;

    uint8_t pingId() const { return static_cast<uint8_t>(pingWord & pingword::IdMask); }
    uint8_t row() const { return static_cast<uint8_t>((pingWord & pingword::RowMask) >> pingword::RowShift); }
    bool transducerBit() const { return pingWord & pingword::TransducerBit; }
    bool eightBit() const { return lineFlags & lineflag::EightBit; }
    bool runLengthCoded() const { return compression != 0 && eightBit(); }
    // end − first in 16 bits, as the host computes it.
    uint16_t rangeLineCount() const { return static_cast<uint16_t>(endLine - firstLine); }
};

// How many range lines one transmitted line stands for, by the range
// compression byte: bit 5 set = explicit factor in bits 0-3 (0 means 1);
// else code in bits 0-2: 0 → 1, 1 → 2, 2 → 4, 3 → 8, 4 → 16, 5..7 → 1.
unsigned rangeCompressionFactor(uint8_t rangeCompression);
// The lines a sonar transmits for a head: range line count ÷ factor.
uint16_t transmittedLineCount(const PingHead& head);

Bytes encode(const PingHead& m);   // 48 bytes
// At least 48 bytes of type 'A'; later bytes are ignored.
std::optional<PingHead> decodePingHead(const uint8_t* data, std::size_t size);
inline std::optional<PingHead> decodePingHead(const Bytes& b) { return decodePingHead(b.data(), b.size()); }

// The zoom stream's head: bytes 0..23 as in the ping head, 4 bytes of its
// own at 24..27, the ping head's offsets 24..45 at 28..49, then the zoom
// window in the units of the zoom message.
struct ZoomHead {
    PingHead head;                  // its type byte, byte 46 and byte 47 are not carried
    uint32_t word24 = 0;            // 24..27
    int16_t centreRange64 = 0;      // 50: metres × 64
    int16_t centreAngle64 = 0;      // 52: degrees × 64
    uint16_t zoomFactor1638 = 0;    // 54: factor × 1638
};
Bytes encode(const ZoomHead& m);   // 56 bytes, type 0xD5
std::optional<ZoomHead> decodeZoomHead(const uint8_t* data, std::size_t size);
inline std::optional<ZoomHead> decodeZoomHead(const Bytes& b) { return decodeZoomHead(b.data(), b.size()); }

namespace lineword {
constexpr uint16_t IndexMask = 0x7FFF;
constexpr uint16_t Resent = 0x8000;    // a line sent again on request
constexpr uint16_t Last = 0x0040;      // bit 6 of word 14
// Word 14: the head's line flags (bits 0-5), the last-line bit and the
// sample count ÷ 4 in bits 7-15.
inline uint16_t make14(uint16_t lineFlags, bool last, unsigned sampleCount)
{
    return static_cast<uint16_t>((lineFlags & lineflag::Mask) | (last ? Last : 0) | (((sampleCount / 4) & 0x1FF) << 7));
}
} // namespace lineword

struct PingLine {
    CommonHeader header { type::PingLine, 1, 0, 0, node::Host, node::Node2 };
    uint8_t byte8 = 0;
    uint8_t pingId = 0;      // 9
    uint16_t index = 0;      // 10: bits 0-14
    bool resent = false;     // 10: bit 15
    uint16_t word12 = 0;
    uint16_t word14 = 0;
    Bytes data;              // from 16: 8-bit samples, 16-bit big-endian samples or run-length code

    bool last() const { return word14 & lineword::Last; }
    unsigned sampleCountField() const { return (word14 >> 7) * 4u; }
};
// `zoom` writes type 0xD6. The data must fit a 2048-byte message (throws std::invalid_argument).
Bytes encode(const PingLine& m, bool zoom = false);
// Type 'B' or 0xD6, at least 16 bytes; the data are the bytes that follow.
std::optional<PingLine> decodePingLine(const uint8_t* data, std::size_t size);
inline std::optional<PingLine> decodePingLine(const Bytes& b) { return decodePingLine(b.data(), b.size()); }

struct PingTail {
    CommonHeader header { type::PingTail, 1, 0, 0, node::Host, node::Node2 };
    uint8_t pingId = 0;   // 8
    uint8_t byte9 = 0;
    uint16_t word10 = 0;
};
Bytes encode(const PingTail& m, bool zoom = false);   // 12 bytes; `zoom` writes 0xD7
// Type 'C' or 0xD7, at least 12 bytes.
std::optional<PingTail> decodePingTail(const uint8_t* data, std::size_t size);
inline std::optional<PingTail> decodePingTail(const Bytes& b) { return decodePingTail(b.data(), b.size()); }

// Samples of a line's data: 8-bit values as they are, 16-bit values high
// byte first. Throws std::invalid_argument for a 16-bit value above 255 in
// an 8-bit line.
Bytes packSamples(const std::vector<uint16_t>& samples, bool eightBit);
std::vector<uint16_t> unpackSamples(const uint8_t* data, std::size_t size, bool eightBit);

// Run-length coding of 8-bit lines. The decoder reads: 0 then nonzero n →
// n zero samples; 0 then 0 → one zero sample (only the first byte used);
// 1 → one zero sample; any other b → one sample b. It stops at the end of
// the data or at `beamCount` samples and never writes past it; a trailing
// lone 0 gives one zero sample.
std::vector<uint8_t> runLengthDecode(const uint8_t* data, std::size_t size, std::size_t beamCount);
// Codes runs of two or more zeros as 0, n (runs above 255 split), a single
// zero as 1. A sample of value 1 cannot be sent and is coded as a zero.
Bytes runLengthEncode(const std::vector<uint8_t>& samples);
// What a host decodes for these samples after run-length coding (1 → 0).
std::vector<uint8_t> runLengthRoundTrip(const std::vector<uint8_t>& samples);

// The record of handler type 10 (zoom stream 31) that the host builds at the
// end of a ping; little-endian, 36 bytes.
struct TailRecord {
    uint8_t linkVersion = 1;            // 1
    uint16_t deviceId = 0;              // 2
    uint16_t word4 = 0;                 // 4
    uint8_t byte6 = 0;
    uint8_t byte7 = 0;
    uint8_t pingId = 0;                 // 8
    uint16_t word10 = 0;                // 10
    uint16_t gapCount = 0;              // 12
    uint16_t reRequestCount = 0;        // 14
    uint16_t wholePingRequestCount = 0; // 16
    uint16_t interFrameGap = 0;         // 18
    uint32_t deviceReceivedCount = 0;   // 20
    uint32_t socketErrorCount = 0;      // 24
    uint32_t lostLines = 0;             // 28
    uint32_t networkReceivedCount = 0;  // 32
};
Bytes encode(const TailRecord& m);
// Exactly 36 bytes with 0x61 at 0 and 0 at 9.
std::optional<TailRecord> decodeTailRecord(const uint8_t* data, std::size_t size);

} // namespace sonarsim
