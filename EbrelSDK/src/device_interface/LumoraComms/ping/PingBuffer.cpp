/*
 * Tracks one ping from its head to its completion and keeps a table of remaining tries per line.
 * startHead sizes the table and works out how many lines to expect, acceptLine marks arrivals and
 * charges the lines that were skipped, and lostLines counts those whose tries ran out.
 */
#include "ping/PingBuffer.h"

#include "ping/PingWire.h"
#include "wire/ByteOrder.h"

#include <algorithm>

namespace lmr {

void PingBuffer::startHead(const uint8_t* head, int32_t softwareMode, int64_t nowNs)
{
    state = HeadTaken;
    timeNs = nowNs;
    headReceived = true;
    pingId = head[ping::HeadPingWord];
    completeFlag = false;
    store.clear();
    compression = head[ping::HeadCompression];
    rangeCompression = head[ping::HeadRangeCompression];
    lineFlags = readU16(head, ping::HeadLineFlags);
    beamCount = readU16(head, ping::HeadBeamCount);
    lineCount = static_cast<uint16_t>(readU16(head, ping::HeadEndLine) - readU16(head, ping::HeadFirstLine));
    lastInOrderLine = -1;
    inProgress = true;
    // Sized before the division below, so the table can be longer than the final lineCount.
    m_lineTable.assign(lineCount, TriesPerLine);
    gapCount = reRequestCount = wholePingRequests = 0;

    const uint8_t b = rangeCompression;
    const bool explicitFactor = (b & 0x20) != 0;
    const uint8_t factor = b & 0x0F;
    const uint8_t code = b & 0x07;
    // These modes reduce the line count but leave the multiplier at 1.
    if (softwareMode == 4 || softwareMode == 5) {
        lineMultiplier = 1;
        if (explicitFactor) {
            if (factor != 0)
                lineCount = static_cast<uint16_t>(lineCount / factor);
        } else if (code >= 1 && code <= 4) {
            lineCount = static_cast<uint16_t>(lineCount >> code);
        }
        return;
    }
    if (explicitFactor) {
        if (factor != 0) {
            lineMultiplier = factor;
            lineCount = static_cast<uint16_t>(lineCount / factor);
        }
    } else if (code >= 1 && code <= 4) {
        // The code is a power of two: code 3 turns 1000 lines into 125 with a multiplier of 8.
        lineMultiplier = static_cast<uint8_t>(1u << code);
        lineCount = static_cast<uint16_t>(lineCount >> code);
    } else {
        lineMultiplier = 1;
    }
}

bool PingBuffer::acceptLine(uint16_t indexWord, uint8_t linePingId, int64_t nowNs)
{
    const uint16_t index = indexWord & 0x7FFF;
    if (!headReceived || linePingId != pingId || index >= lineCount)
        return false;
    state = LinesArriving;
    timeNs = nowNs;
    if (!(indexWord & ping::LineResentBit)) {
        for (int32_t k = lastInOrderLine + 1; k < index; ++k) {
            if (m_lineTable[static_cast<size_t>(k)] > 0) {
                --m_lineTable[static_cast<size_t>(k)];
                ++gapCount;
            }
        }
        lastInOrderLine = index;
    }
    m_lineTable[index] = Arrived;
    return true;
}

void PingBuffer::complete(int64_t nowNs)
{
    inProgress = false;
    // Further lines are refused until the next head; the table stays, so lostLines still works.
    headReceived = false;
    state = Completed;
    timeNs = nowNs;
}

uint32_t PingBuffer::lostLines() const
{
    // Entries beyond the reduced line count stand for no expected line and are left out.
    const size_t n = std::min<size_t>(lineCount, m_lineTable.size());
    return static_cast<uint32_t>(std::count(m_lineTable.begin(), m_lineTable.begin() + static_cast<long>(n), 0));
}

} // namespace lmr
