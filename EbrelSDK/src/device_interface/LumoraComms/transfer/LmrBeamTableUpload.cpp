/*
 * Turns angles into fixed-point words and sends them block by block, staying on a block until its
 * answer comes or the timeouts run out. Upload states the block byte it expects, sends, and waits
 * on the event; OnAcknowledge signals that event only for the expected byte. The answer to the
 * last block also sets the done flag and clears the changed flag. Abort signals the same event, so
 * Upload checks the abort flag before it takes a wake-up for an answer.
 */
#include "transfer/LmrBeamTableUpload.h"

#include "wire/ByteOrder.h"

#include "logger/Log.h"

#include <algorithm>
#include <cmath>

namespace lmr {

namespace {

constexpr double AngleScale = 8388608.0;   // 2^23 per radian
constexpr uint32_t Low26Bits = 0x03FFFFFF;

uint32_t angleWord(float angle, bool mask26)
{
    double scaled = std::trunc(static_cast<double>(angle) * AngleScale);
    // Tested before the clamp, which lets NaN through; converting NaN to an integer is undefined.
    if (!std::isfinite(scaled))
        scaled = 0.0;
    scaled = std::clamp(scaled, -2147483648.0, 2147483647.0);
    const uint32_t word = static_cast<uint32_t>(static_cast<int32_t>(scaled));
    // An angle of -0.5 rad gives 0xFFC00000, which the mask cuts to 0x03C00000.
    return mask26 ? word & Low26Bits : word;
}

} // namespace

LmrBeamTableUpload::LmrBeamTableUpload(ILmrDevice* owner, BeamTableTimings timings)
    : m_owner(owner), m_timings(timings)
{
}

void LmrBeamTableUpload::fillBlock(const float* angles, uint32_t count, uint32_t block, bool mask26,
                                   uint16_t countWord)
{
    const uint32_t firstBeam = block * BeamsPerBlock;
    // The caller keeps firstBeam below count, or the subtraction would wrap. Of 600 beams, block 2
    // holds the last 88 and its block byte is 0x82.
    const uint32_t beams = std::min(BeamsPerBlock, count - firstBeam);
    const bool last = firstBeam + beams >= count;
    m_message[BlockOffset] = static_cast<uint8_t>(block | (last ? LastBlockBit : 0));
    writeU16(m_message.data(), CountOffset, countWord);
    // Words past the last beam keep what the block before left there.
    for (uint32_t i = 0; i < beams; ++i)
        writeU32(m_message.data(), AnglesOffset + 4 * i, angleWord(angles[firstBeam + i], mask26));
}

void LmrBeamTableUpload::expect(uint8_t blockByte)
{
    std::lock_guard lock(m_mutex);
    m_currentBlock = blockByte;
    m_expecting = true;
}

void LmrBeamTableUpload::expectNothing()
{
    std::lock_guard lock(m_mutex);
    m_currentBlock = 0;
    m_expecting = false;
}

bool LmrBeamTableUpload::Upload(const float* angles, uint32_t count, bool mask26, bool first, uint8_t row)
{
    if (!angles || count == 0 || count > MaxBeams)
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_done = false;
    }
    m_message.fill(0);
    m_message[0] = MessageType;
    m_message[1] = 1;
    m_message[7] = 1;
    // 300 beams of row 2 give 0x812C, or 0x012C when first is set.
    const uint16_t countWord = static_cast<uint16_t>(first ? count : count | (uint32_t(row & 3) << 14));

    uint32_t block = 0;
    uint32_t timeoutsInARow = 0;
    while (block * BeamsPerBlock < count) {
        fillBlock(angles, count, block, mask26, countWord);
        // A late answer to the block before must not pass this one.
        while (m_event.wait(0)) {
        }
        // Set before the send, since the answer may arrive before Send returns.
        expect(m_message[BlockOffset]);
        if (m_abort) {
            expectNothing();
            return false;
        }
        if (m_owner)
            m_owner->Send(m_message.data(), static_cast<uint32_t>(m_message.size()));
        const bool signalled = m_event.wait(static_cast<uint32_t>(m_timings.acknowledgementWait.count()));
        if (m_abort) {
            expectNothing();
            return false;
        }
        if (signalled) {
            ++block;
            // The limit counts waits for a single block, so a block is sent at most ten times
            // however many blocks went before.
            timeoutsInARow = 0;
        } else if (++timeoutsInARow >= MaxTimeoutsInARow) {
            break;
        }
    }
    expectNothing();
    if (block * BeamsPerBlock >= count)
        return true;
    SYS_LOG(warning) << "Beam table of row " << unsigned(row) << ": block " << block << " not acknowledged";
    return false;
}

void LmrBeamTableUpload::OnAcknowledge(uint8_t blockByte)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_expecting || blockByte != m_currentBlock)
            return;
        // A repeated answer to the same block is ignored from here on and cannot signal twice.
        m_expecting = false;
        if (blockByte & LastBlockBit) {
            m_done = true;
            m_changed = false;
        }
    }
    m_event.signal();
}

void LmrBeamTableUpload::Abort()
{
    m_abort = true;
    m_event.signal();
}

void LmrBeamTableUpload::setChanged()
{
    std::lock_guard lock(m_mutex);
    m_changed = true;
}

bool LmrBeamTableUpload::changed() const
{
    std::lock_guard lock(m_mutex);
    return m_changed;
}

bool LmrBeamTableUpload::done() const
{
    std::lock_guard lock(m_mutex);
    return m_done;
}

bool LmrBeamTableUpload::takeDone()
{
    std::lock_guard lock(m_mutex);
    // Read and cleared under one lock, so an upload that finishes between the two steps is not
    // lost.
    const bool done = m_done;
    m_done = false;
    return done;
}

} // namespace lmr
