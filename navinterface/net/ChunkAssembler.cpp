/*
 * Joins numbered chunks into one buffer that keeps the 15-byte header of chunk 0 and the payloads
 * of all chunks in order. A chunk that is too short, out of turn or an abort clears what was
 * gathered.
 */
#include "ChunkAssembler.h"

#include "ByteOrder.h"

#include <algorithm>

namespace navnet {

void ChunkAssembler::say(const std::string& text) const
{
    if (m_onMessage)
        m_onMessage(text);
}

void ChunkAssembler::reset()
{
    m_expected = 0;
    m_assembled = 0;
    m_buffer.assign(15, 0);
}

bool ChunkAssembler::addChunk(const uint8_t* chunk, size_t size)
{
    const size_t length = size >= 2 ? std::min<size_t>(readU16(chunk), size) : 0;
    if (length <= 14) {
        reset();
        return false;
    }
    const uint8_t sequence = chunk[13];
    if (sequence == 255) {
        say("SEQ ABORTED Cur=" + std::to_string(m_expected));
        reset();
        return false;
    }
    const uint8_t number = sequence & 0x7F;
    if (number != m_expected) {
        say("Not in SEQ,  ABORTED Expect=" + std::to_string(m_expected) + ", Got=" + std::to_string(number));
        reset();
        // Chunk 0 out of turn starts a new message; any other number is dropped.
        if (number != 0)
            return false;
    }
    const size_t payload = length - 15;
    if (number == 0) {
        reset();
        m_buffer.assign(chunk, chunk + 15);
        m_assembled = 15;
    }
    if (uint64_t(m_assembled) + payload > LargestMessage) {
        say("Chunked message too long, ABORTED Size=" + std::to_string(uint64_t(m_assembled) + payload));
        reset();
        return false;
    }
    m_buffer.insert(m_buffer.end(), chunk + 15, chunk + length);
    m_assembled += uint32_t(payload);
    // Chunks of 115 and 65 bytes give 15 + 100 + 50, so the stated length becomes 165.
    writeU16(m_buffer.data(), uint16_t(m_assembled));
    if (sequence & 0x80) {
        // Number 0 with the last-chunk bit: the result reads as a message of a single chunk.
        m_buffer[13] = 128;
        m_expected = 0;
        return true;
    }
    m_expected = uint8_t((number + 1) & 0x7F);
    return false;
}

} // namespace navnet
