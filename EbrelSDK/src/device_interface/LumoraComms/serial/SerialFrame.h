#pragma once
// Serial frames of serial-link sonars: six sync bytes 0xA5, the frame
// length (payload + 11, little-endian), the payload (one sonar message), the
// payload's crc16 (low byte first) and the terminator 0x0A.

#include "transport/LockOrder.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace rdx {

constexpr uint8_t FrameSync = 0xA5;
constexpr uint8_t FrameTerminator = 0x0A;
constexpr int FrameSyncCount = 6;
constexpr uint16_t FrameOverhead = 11;
constexpr uint16_t MinFrameLength = 12;
constexpr uint16_t MaxFrameLength = 32767;
constexpr uint16_t MaxFramePayload = MaxFrameLength - FrameOverhead;

// An image fragment (type 0xDC) may come with a CRC field of 0: the sonar
// then leaves it unchecked, and the frame is taken as it is.
constexpr uint8_t ImageFragmentType = 0xDC;
// Whether a completed frame is taken: its CRC matches, or it is an image
// fragment whose CRC field is 0.
bool frameAccepted(const uint8_t* payload, uint32_t length, uint16_t crc);

// Receives the frames a parser completes.
class IDecode {
public:
    virtual ~IDecode() = default;
    // crc: the CRC carried by the frame (not checked by the parser);
    // terminatorOk: the frame ended in 0x0A.
    virtual int32_t decode(const uint8_t* payload, uint32_t length, uint16_t crc, bool terminatorOk) = 0;
};

// The frame for a payload; empty when the payload does not fit a frame.
std::vector<uint8_t> buildSerialFrame(const uint8_t* payload, uint32_t length, uint16_t crc);
// The same with the payload's own crc16.
std::vector<uint8_t> buildSerialFrame(const uint8_t* payload, uint32_t length);

// Turns a byte stream into frames for its owner, one byte at a time, so a
// frame may arrive in any number of pieces. Every completed frame goes to
// the owner, whose decode checks the CRC. When a candidate fails (a length
// out of range, or a frame frameAccepted refuses) the bytes after its first
// sync byte are searched again, so a good frame swallowed by a corrupted
// length is still found. A length whose low byte is 0xA5 may instead be one
// sync byte too many: the frame that starts one byte later is then watched
// for as well, and taken when it completes first with a matching CRC.
// The owner's decode runs with the parser's lock held: it must not call
// back into the parser but for requestReset.
class SerialFrameParser {
public:
    explicit SerialFrameParser(IDecode& owner) : m_owner(owner) {}

    bool parse(const uint8_t* bytes, uint32_t count);
    // Drops the frame in progress now; takes the parser's lock.
    void reset();
    // Drops the frame in progress before the next byte is parsed, without
    // the parser's lock: safe from inside a decode and under any library
    // lock (the network's routing asks for it under the receive lock, from
    // the line's own decode among others).
    void requestReset() { m_resetAsked = true; }

private:
    enum class State { Idle, Sync, LengthLow, LengthHigh, Payload, CrcLow, CrcHigh, Terminator };
    void step(uint8_t byte);
    void dropFrameInProgress();   // under m_mutex
    // Starts over with the bytes of the failed candidate after its first one.
    void rescanCandidate();
    // The frame one byte later, when the length was ambiguous; true when it
    // completed and was decoded.
    bool alternativeCompleted();

    IDecode& m_owner;
    lmr::OrderedMutex m_mutex{lmr::LockLevel::SerialDecode};
    std::atomic<bool> m_resetAsked{false};
    std::deque<uint8_t> m_input;        // bytes still to step through
    std::vector<uint8_t> m_candidate;   // raw bytes of the frame in progress
    std::vector<uint8_t> m_payload;
    State m_state = State::Idle;
    uint16_t m_frameLength = 0;
    uint16_t m_crc = 0;
    uint16_t m_syncCount = 0;
    bool m_alternative = false;
    uint16_t m_alternativeLength = 0;
};

} // namespace rdx
