#pragma once
// The sonar's ping reception: heads, lines and tails of the ping stream and
// of the zoom stream are reassembled, missing lines requested again, H.264
// frames turned into pings, and the records handed on.

#include "ping/PingBuffer.h"
#include "ping/PingWire.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace lmr {

class CLmrSonar;

// Counters of one completed ping, for the inter-packet gap control.
struct PingCounters {
    uint16_t gapCount = 0;
    uint16_t reRequestCount = 0;
    uint16_t wholePingRequests = 0;
    uint16_t lineCount = 0;
};

class LmrPingPath {
public:
    explicit LmrPingPath(CLmrSonar& sonar);

    void RxPingHead(const uint8_t* message, uint32_t count);
    void RxPingLine(const uint8_t* message, uint32_t count);
    void RxPingTail(const uint8_t* message, uint32_t count);
    void OnZoomHead(const uint8_t* message, uint32_t count);
    void OnZoomLine(const uint8_t* message, uint32_t count);
    void OnZoomTail(const uint8_t* message, uint32_t count);
    void OnH264Fragment(const uint8_t* message, uint32_t count);
    // Periodic job: asks again for a ping whose lines stopped, and sends a
    // pacing message that a tail asked for.
    void CheckStalledPing();
    // Forgets both streams' pings (after a frequency or sector change).
    void ResetBuffers();

    // Messages dropped because their lengths or counts do not fit.
    uint32_t malformedCount() const { return m_malformed; }
    uint32_t framesDecoded() const { return m_framesDecoded; }
    std::array<uint8_t, ping::HeadLength> storedHead() const;
    std::array<uint8_t, ping::TailRecordLength> tailRecord() const;
    PingBuffer mainBufferCopy() const;
    bool pacingPending() const { return m_pacingDueNs != 0; }
    bool pingInProgress() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_main.inProgress;
    }

private:
    void rxPingHead(uint8_t* head);
    void processPingHead(const uint8_t* head, PingBuffer& buffer);
    bool headFits(const uint8_t* head) const;
    void processPingLine(const uint8_t* message, uint32_t count, PingBuffer& buffer, int32_t lineType);
    void pingTail(const uint8_t* tail, PingBuffer& buffer, int32_t wholeType, int32_t tailType, uint16_t runType,
                  uint16_t wholeRequestType, int32_t columnType);
    void deliverColumns(const PingBuffer& buffer, int32_t columnType);
    void OutputRecord(int32_t type, int32_t length, const uint8_t* record, size_t recordBytes);
    void callHandler(int32_t type, int32_t length, const void* record);
    uint8_t transducerValue(uint16_t pingWord) const;
    void decodeFrame();
    void malformed();

    CLmrSonar& m_sonar;
    mutable std::mutex m_mutex;   // the ping buffers, shared with the periodic job
    PingBuffer m_main;
    PingBuffer m_zoom;
    std::array<uint8_t, ping::HeadLength> m_storedHead{};
    std::array<uint8_t, ping::TailRecordLength> m_tailRecord{};
    std::vector<uint8_t> m_line;      // the line being handed on, index word rewritten
    std::vector<uint8_t> m_rebuilt;   // a run-length line decoded
    std::vector<uint8_t> m_column;

    std::array<uint8_t, ping::FragmentHeaderLength> m_fragmentHeader{};
    std::vector<uint8_t> m_frame;
    uint32_t m_collected = 0;
    bool m_frameUsable = false;
    std::vector<uint8_t> m_builtLine;

    std::atomic<int64_t> m_pacingDueNs{0};
    std::atomic<uint32_t> m_malformed{0};
    std::atomic<uint32_t> m_framesDecoded{0};
};

} // namespace lmr
