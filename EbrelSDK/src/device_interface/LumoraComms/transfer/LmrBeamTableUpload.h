#pragma once
// Upload of a frequency row's beam angles to the sonar in 256-beam blocks,
// each acknowledged before the next goes out.
//
// Threads: Upload runs on the sonar's worker; OnAcknowledge comes from the
// receive path; Abort from whoever ends the sonar; the flags are read by the
// ping configuration. One leaf lock guards the block in flight and the
// flags; the send to the owner happens without it.

#include "device/CountingEvent.h"
#include "sonar/ILmrDevice.h"
#include "transport/LockOrder.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

namespace lmr {

struct BeamTableTimings {
    std::chrono::milliseconds acknowledgementWait{1000};
};

class LmrBeamTableUpload {
public:
    static constexpr uint8_t MessageType = 0xCC;
    static constexpr size_t MessageLength = 1035;
    static constexpr size_t BlockOffset = 8;
    static constexpr size_t CountOffset = 9;
    static constexpr size_t AnglesOffset = 11;
    static constexpr uint32_t BeamsPerBlock = 256;
    static constexpr uint8_t LastBlockBit = 0x80;
    // The count word keeps the row in its top two bits.
    static constexpr uint32_t MaxBeams = 0x3FFF;
    // Unanswered waits in a row before an upload gives up.
    static constexpr uint32_t MaxTimeoutsInARow = 10;

    explicit LmrBeamTableUpload(ILmrDevice* owner, BeamTableTimings timings = {});
    LmrBeamTableUpload(const LmrBeamTableUpload&) = delete;
    LmrBeamTableUpload& operator=(const LmrBeamTableUpload&) = delete;

    // Angles in radians. mask26: keep the low 26 bits of each word (every
    // head but the serial-link ones). first: the count word carries no row.
    // True when the last block was acknowledged.
    bool Upload(const float* angles, uint32_t count, bool mask26, bool first, uint8_t row);
    // The sonar's acknowledgement of a block byte.
    void OnAcknowledge(uint8_t blockByte);
    // Ends a running upload and makes every later one return false.
    void Abort();

    void setChanged();
    bool changed() const;
    bool done() const;
    // Reads and clears the done flag.
    bool takeDone();

private:
    void fillBlock(const float* angles, uint32_t count, uint32_t block, bool mask26, uint16_t countWord);
    void expect(uint8_t blockByte);
    void expectNothing();

    ILmrDevice* m_owner;
    const BeamTableTimings m_timings;
    std::atomic<bool> m_abort{false};
    CountingEvent m_event;

    mutable OrderedMutex m_mutex{LockLevel::Leaf};   // leaf: guards the four below
    uint8_t m_currentBlock = 0;
    bool m_expecting = false;
    bool m_done = false;
    bool m_changed = false;

    // Worker only.
    std::array<uint8_t, MessageLength> m_message{};
};

} // namespace lmr
