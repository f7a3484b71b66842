/*
 * Collects one ping in reusable storage: fixed slots for the head and lines, plus Rows, which
 * assembles the image as lines arrive. For Rows the order is start at the head, put for each line,
 * then one take, which either swaps the finished image out or refuses it. The state of the buffer
 * and its child decides when the ping counts as finished.
 */
#include "devices/lumora/PingBuffer.h"

#include <algorithm>
#include <cstring>

namespace console {

namespace {

// Writes the lowest byte first whatever the host's byte order: 0x141 becomes 41 01 00 00.
void putU32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

// Allocates the 2500 slots of 2064 bytes, about 5 MB, up front. Bytes 14 and 15 of each line
// header start at zero, so lineHoldsData reports no data for a slot not yet filled.
PingBuffer::PingBuffer()
    : lines(kLineSlots)
{
    head.fill(0);
    putU32(head.data(), 0x141);
    head[6] = 0x00;
    head[7] = 0x01;
    head[8] = 0xFF;
    head[9] = 0x00;
    for (LineSlot& slot : lines) {
        slot.header.fill(0);
        putU32(slot.header.data(), 0x142);
        putU32(slot.header.data() + 4, 0x01000000);
        putU32(slot.header.data() + 8, 0x0000FF00);
        slot.data.fill(0);
    }
    secondaryHead.fill(0);
    putU32(secondaryHead.data(), 0x1D5);
    putU32(secondaryHead.data() + 4, 0x01000000);
}

// Bits 0 and 1 must be clear, bit 2 set, and the bits from 7 up count 4-byte units: 0x4004 gives
// 128 units, or 512 bytes. On false, bytes is left untouched; a count of zero still returns true.
bool PingBuffer::lineHoldsData(const uint8_t* lineHeader, std::size_t& bytes)
{
    const uint16_t word = static_cast<uint16_t>(lineHeader[14] | (lineHeader[15] << 8));
    if ((word & 3) != 0 || (word & 4) == 0)
        return false;
    bytes = 4u * (word >> 7);
    return true;
}

void PingBuffer::Rows::start()
{
    // A new stamp makes the earlier rows stale without clearing them. Zero marks rows never
    // filled, so when the counter wraps the old stamps are wiped and counting resumes at 1.
    if (++m_stamp == 0) {
        std::fill(m_stampOf.begin(), m_stampOf.end(), 0u);
        m_stamp = 1;
    }
    m_width = 0;
    m_filled = 0;
    m_highest = 0;
    m_usable = true;
}

void PingBuffer::Rows::put(uint16_t row, const uint8_t* data, std::size_t bytes, bool whole)
{
    if (!m_usable)
        return;
    if (m_width == 0)
        m_width = bytes;
    // One unfit row rules out the whole ping until the next start. The first row sets the width,
    // and an empty first row fails here too.
    if (!whole || bytes == 0 || bytes != m_width || row >= kLineSlots) {
        m_usable = false;
        return;
    }
    const std::size_t end = (static_cast<std::size_t>(row) + 1) * m_width;
    if (m_pixels.size() < end)
        m_pixels.resize(end);
    if (m_stampOf.size() <= row)
        m_stampOf.resize(static_cast<std::size_t>(row) + 1, 0u);
    // A repeated row overwrites its pixels but is counted once, so duplicates cannot hide a
    // missing row.
    if (m_stampOf[row] != m_stamp) {
        m_stampOf[row] = m_stamp;
        ++m_filled;
    }
    m_highest = std::max<std::size_t>(m_highest, static_cast<std::size_t>(row) + 1);
    std::memcpy(m_pixels.data() + static_cast<std::size_t>(row) * m_width, data, bytes);
}

bool PingBuffer::Rows::take(std::vector<uint8_t>& pixels, std::size_t width, std::size_t rows)
{
    // A head may promise more rows than there are slots: the image's rows
    // past them are never written by the slots and keep what the image held
    // (zero where it held nothing), so those are copied over before the swap.
    const std::size_t kept = std::min(rows, kLineSlots);
    // Count and highest row must both match: rows 0, 1 and 3 of 4 give 3 filled with a highest of
    // 4, and are refused.
    const bool whole = m_usable && rows > 0 && m_width == width && m_filled == kept && m_highest == kept;
    m_usable = false;
    if (!whole)
        return false;
    const std::size_t keptBytes = kept * width;
    const std::size_t total = rows * width;
    m_pixels.resize(total);
    // With 2600 rows of 512 bytes, the slots cover 1280000 bytes and the remaining 51200 are
    // filled here.
    if (total > keptBytes) {
        const std::size_t held = pixels.size();
        const std::size_t copied = std::min(held, total);
        if (copied > keptBytes)
            std::memcpy(m_pixels.data() + keptBytes, pixels.data() + keptBytes, copied - keptBytes);
        std::fill(m_pixels.begin() + static_cast<std::ptrdiff_t>(std::max(copied, keptBytes)), m_pixels.end(), 0);
    }
    // The caller's old storage becomes the buffer for the next ping, so its contents are stale
    // until rows overwrite them.
    pixels.swap(m_pixels);
    return true;
}

PingBuffer* PingBuffer::child(std::size_t index, bool create)
{
    if (index != 0)
        return nullptr;
    if (m_children.empty()) {
        if (!create)
            return nullptr;
        m_children.push_back(std::make_unique<PingBuffer>());
    }
    return m_children.front().get();
}

void PingBuffer::setState(int scope, int32_t value, std::size_t index)
{
    state = value;
    if (scope == 0) {
        for (auto& child : m_children)
            child->state = Idle;
    } else if ((scope == 1 || scope == 2) && index < m_children.size()) {
        m_children[index]->state = value;
    }
}

// Not a pure query: once this buffer is complete, a completed child is set back to idle, even
// though the child's result is not reported.
bool PingBuffer::isComplete()
{
    if (state != Complete)
        return false;
    bool childUnderWay = false;
    for (auto& child : m_children) {
        if (child->state == Expecting || child->state == HeadReceived || child->state == ReceivingLines)
            childUnderWay = true;
        else if (child->state == Complete)
            child->state = Idle;
    }
    return !childUnderWay;
}

void PingBuffer::clearChildren() { m_children.clear(); }

} // namespace console
