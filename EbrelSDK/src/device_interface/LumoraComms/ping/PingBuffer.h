#pragma once
// Reassembly state of one ping stream: which lines of the current ping
// arrived, how often each may still be asked for, and the ping's counters.

#include "ping/SampleStore.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lmr {

class PingBuffer {
public:
    static constexpr int16_t TriesPerLine = 6;
    static constexpr int16_t Arrived = -1;

    enum State : int32_t { Idle = 0, HeadTaken = 2, LinesArriving = 3, Completed = 4 };

    // Takes the fields of a 48-byte head and sizes the line table.
    void startHead(const uint8_t* head, int32_t softwareMode, int64_t nowNs);
    // Records the arrival of transmitted line `index`; false when the line
    // does not belong to the current ping.
    bool acceptLine(uint16_t indexWord, uint8_t pingId, int64_t nowNs);

    // Walks the table once: every line still owed loses a try. Each run of
    // consecutive missing lines goes to request(first, count). Returns true
    // when a line was missing.
    template <typename Request>
    bool requestMissing(Request&& request);
    void complete(int64_t nowNs);
    uint32_t lostLines() const;
    bool lineArrived(uint32_t index) const { return index < m_lineTable.size() && m_lineTable[index] == Arrived; }

    int32_t state = Idle;
    int64_t timeNs = 0;
    bool headReceived = false;
    uint8_t pingId = 0;
    uint8_t compression = 0;
    uint8_t rangeCompression = 0;
    uint8_t lineMultiplier = 1;
    uint16_t lineFlags = 0;
    uint16_t beamCount = 0;
    uint16_t lineCount = 0;
    SampleStore store;   // software modes 2 and 4: the rows of the lines that arrived
    int32_t lastInOrderLine = -1;
    bool inProgress = false;
    bool completeFlag = true;
    uint16_t gapCount = 0;
    uint16_t reRequestCount = 0;
    uint16_t wholePingRequests = 0;

    const std::vector<int16_t>& lineTable() const { return m_lineTable; }

private:
    std::vector<int16_t> m_lineTable;
};

template <typename Request>
bool PingBuffer::requestMissing(Request&& request)
{
    bool missing = false;
    int32_t runFirst = -1, runLength = 0;
    for (uint32_t line = 0; line < lineCount && line < m_lineTable.size(); ++line) {
        int16_t& entry = m_lineTable[line];
        if (entry <= 0)
            continue;
        --entry;
        ++reRequestCount;
        missing = true;
        if (runFirst >= 0 && static_cast<int32_t>(line) == runFirst + runLength) {
            ++runLength;
            continue;
        }
        if (runFirst >= 0)
            request(static_cast<uint16_t>(runFirst), static_cast<uint16_t>(runLength));
        runFirst = static_cast<int32_t>(line);
        runLength = 1;
    }
    if (runFirst >= 0)
        request(static_cast<uint16_t>(runFirst), static_cast<uint16_t>(runLength));
    completeFlag = !missing;
    return missing;
}

} // namespace lmr
