#pragma once
// Layouts of the ping messages (head 'A', line 'B', tail 'C', the zoom
// stream 0xD5..0xD7, the H.264 fragment 0xDC) and the shortest length of
// each before any field is read.

#include <cstddef>
#include <cstdint>

namespace lmr::ping {

namespace type {
constexpr uint8_t Head = 0x41;
constexpr uint8_t Line = 0x42;
constexpr uint8_t Tail = 0x43;
constexpr uint8_t ZoomHead = 0xD5;
constexpr uint8_t ZoomLine = 0xD6;
constexpr uint8_t ZoomTail = 0xD7;
constexpr uint8_t H264Fragment = 0xDC;
constexpr uint8_t PacingMessage = 0xF8;
constexpr uint8_t TailRecord = 0x61;
constexpr uint8_t BeamColumn = 0x60;
} // namespace type

// Head.
constexpr size_t HeadLength = 48;
constexpr size_t HeadPingWord = 8, HeadLineFlags = 10, HeadFirstLine = 20, HeadEndLine = 22, HeadBeamCount = 28,
                 HeadCompression = 44, HeadRangeCompression = 45, HeadDecimation = 46;
constexpr uint16_t PingWordTransducerBit = 1u << 8;
constexpr uint16_t PingWordRowMask = 3u << 9;
constexpr uint16_t PingWordModifierToggle = 1u << 13;
constexpr uint16_t PingWordTableToggle = 1u << 14;
constexpr uint16_t LineFlagsEightBit = 1u << 2;
inline uint8_t rowOf(uint16_t pingWord) { return static_cast<uint8_t>((pingWord >> 9) & 3); }

// Zoom head: a head with four more bytes before the beam fields, and the zoom window.
constexpr size_t ZoomHeadLength = 56;
constexpr size_t ZoomCentreRange = 50, ZoomCentreAngle = 52, ZoomFactor = 54;

// Line.
constexpr size_t LineHeaderLength = 16;
constexpr size_t LinePingId = 9, LineIndex = 10, LineWord12 = 12, LineFlagsWord = 14;
constexpr uint16_t LineResentBit = 0x8000;
constexpr uint16_t LineLastBit = 0x40;

// Tail.
constexpr size_t TailLength = 12;
constexpr size_t TailPingId = 8;

// Tail record handed to the handler.
constexpr size_t TailRecordLength = 36;

// H.264 fragment.
constexpr size_t FragmentHeaderLength = 36;
constexpr size_t FragmentFrameNumber = 8, FragmentIndex = 12, FragmentFlags = 14, FragmentCompression = 16,
                 FragmentDecimation = 18, FragmentWord20 = 20, FragmentWord24 = 24, FragmentLength = 28,
                 FragmentTotal = 32;
constexpr size_t FrameBufferBytes = 131072;

// Limits on what a head may ask of the receive path.
constexpr uint16_t MaxBeams = 4096;
constexpr uint32_t MaxSampleStoreSamples = 64u * 1024u * 1024u;

} // namespace lmr::ping
