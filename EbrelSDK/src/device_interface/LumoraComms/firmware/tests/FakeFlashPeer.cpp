/*
 * Plays the device synchronously: send() records the message, prepares the scripted answer and
 * signals its event before it returns, so the programmer's following wait finds the answer ready.
 * One mutex guards the recorded messages, answers and progress, and the accessors return copies.
 * The scripts and hooks are read without it, so set them before a run starts.
 */
#include "FakeFlashPeer.h"

#include "wire/ByteOrder.h"

#include <cstring>

namespace lmr::test {

void FakeFlashPeer::send(const uint8_t* message, uint32_t length, uint8_t destination)
{
    const std::vector<uint8_t> bytes(message, message + length);
    if (message[0] == 0x22) {
        size_t n = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Numbers count sends, not blocks: if write 0 gets no acknowledgment, its retry is
            // write 1.
            n = m_writes.size();
            m_writes.push_back(bytes);
        }
        // Runs outside the lock, so the hook may call the accessors. The answer is looked up
        // afterwards, so the hook can still change it.
        if (const auto hook = onWrite.find(n); hook != onWrite.end())
            hook->second(*this);
        const auto it = answers.find(n);
        const WriteAnswer answer = it == answers.end() ? WriteAnswer{} : it->second;
        if (!answer.acknowledge)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastAck.fill(0);
            m_lastAck[0] = 'D';
            writeU16(m_lastAck.data(), 12, answer.status);
        }
        // Signalled after the answer is stored, since the waiter reads it as soon as it wakes.
        m_ack.signal();
        if (!ethernet || !answer.readBack)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastBlock.fill(0);
            m_lastBlock[0] = 'E';
            std::memcpy(m_lastBlock.data() + 16, message + 16, 1024);
            // XOR with a non-zero value always changes the byte. Three corrupt bytes alter data
            // offsets 0, 7 and 14, so the programmer counts 3 differences; up to 147 fit in the
            // block.
            for (uint32_t i = 0; i < answer.corruptBytes; ++i)
                m_lastBlock[16 + 7 * i] ^= 0x5A;
        }
        m_flash.signal();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_other.emplace_back(destination, bytes);
        if (message[0] == 0x24 && length >= 20 && readU32(message, 8) == 3)
            m_marker = readU32(message, 16);
    }
    if (message[0] == 0x25 && length >= 12 && readU32(message, 8) == 3 && markerAnswered) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastBlock.fill(0);
            m_lastBlock[0] = 'E';
            // The complement differs from the stored marker in every bit, so the comparison is
            // sure to fail.
            writeU32(m_lastBlock.data(), 16, wrongMarker ? ~m_marker : m_marker);
        }
        m_flash.signal();
    }
}

std::array<uint8_t, 16> FakeFlashPeer::lastAcknowledgment() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastAck;
}

std::array<uint8_t, 1040> FakeFlashPeer::lastFlashBlock() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastBlock;
}

void FakeFlashPeer::reportProgress(int32_t code, uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4, uint32_t v5)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_progress.push_back({code, {v1, v2, v3, v4, v5}});
    }
    // Called after the lock is released, so that a handler can read codes() or progress() without
    // deadlock.
    if (onReport)
        onReport(code);
}

std::vector<int32_t> FakeFlashPeer::codes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<int32_t> out;
    for (const auto& p : m_progress)
        out.push_back(p.code);
    return out;
}

std::vector<ProgressEntry> FakeFlashPeer::progress() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_progress;
}

std::vector<std::vector<uint8_t>> FakeFlashPeer::writes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

std::vector<std::pair<uint8_t, std::vector<uint8_t>>> FakeFlashPeer::otherMessages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_other;
}

uint32_t FakeFlashPeer::storedMarker() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_marker;
}

} // namespace lmr::test
