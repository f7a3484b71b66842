#pragma once
// The sonar's ping reception: heads, lines and tails of the ping stream and
// of the zoom stream are reassembled, missing lines requested again, H.264
// frames turned into pings, and the records handed on.
//
// The buffers belong to the receive path, which the network runs one
// message at a time under its receive lock, so they need no lock of their
// own and the host's handler is called with none held. A whole H.264 frame
// goes to the sonar's pool of decoders; the network hands its picture back
// (deliverDecodedPictures) under the same lock, frames in the order they
// came, and the picture becomes a ping there. Other threads reach the path
// only through atomics: the network worker through the stall watch and the
// pacing time, the setters through a reset request that the next message
// carries out.

#include "codec/H264DecoderPool.h"
#include "codec/H264FrameKey.h"
#include "config/InterPacketGapControl.h"
#include "ping/PingBuffer.h"
#include "ping/PingWire.h"
#include "ping/StallWatch.h"

#include "LumoraComms/LmrTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace lmr {

class CLmrSonar;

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
    // Under the receive lock: the frames whose pictures are ready, in order, become pings.
    void deliverDecodedPictures();
    // Frames waiting for their pictures; one more is dropped.
    static constexpr size_t MaxFramesDecoding = 16;
    // Periodic job (network worker): asks again for a ping whose lines
    // stopped, and sends a pacing message that a tail asked for.
    void CheckStalledPing();
    // Any thread: both streams' pings and the joined sector pings are
    // forgotten before the next message is handled.
    void requestReset();
    bool pingInProgress() const { return m_stall.inProgress(); }

    // Messages dropped because their lengths or counts do not fit.
    uint32_t malformedCount() const { return m_malformed; }
    uint32_t framesDecoded() const { return m_framesDecoded; }
    // Retry requests a tail did not send because they were merged into others.
    uint32_t retryRequestsCoalesced() const { return m_retriesCoalesced; }
    // At most this many retry requests go out for one tail.
    static constexpr size_t MaxRetryRequestsPerTail = 64;
    bool pacingPending() const { return m_pacingDueNs != 0; }
    // The receive path's own state, for a caller on the receive thread or
    // while no message arrives.
    const std::array<uint8_t, ping::HeadLength>& storedHead() const { return m_storedHead; }
    const std::array<uint8_t, ping::TailRecordLength>& tailRecord() const { return m_tailRecord; }
    const PingBuffer& mainBuffer() const { return m_main; }

private:
    void rxPingHead(uint8_t* head);
    void processPingHead(const uint8_t* head, PingBuffer& buffer);
    bool headFits(const uint8_t* head) const;
    void processPingLine(const uint8_t* message, uint32_t count, PingBuffer& buffer, int32_t lineType);
    void pingTail(const uint8_t* tail, PingBuffer& buffer, int32_t wholeType, int32_t tailType, uint16_t runType,
                  uint16_t wholeRequestType, int32_t columnType);
    void deliverColumns(const PingBuffer& buffer, int32_t columnType);
    // Sends the runs of missing lines the tail found, merged when too many.
    void requestRuns(uint16_t runType, bool onlyIfEnabled);
    // The head asked for more than a ping may store: the ping is dropped.
    void refuseStore(PingBuffer& buffer);
    void OutputRecord(int32_t type, int32_t length, const uint8_t* record, size_t recordBytes);
    void callHandler(int32_t type, int32_t length, const uint8_t* record, size_t recordBytes);
    void callHandler(int32_t type, const LmrBeamColumnRecord& column);
    uint8_t transducerValue(uint16_t pingWord) const;
    void decodeFrame();
    // A frame decoded on the receive thread itself, when no network hands pictures back.
    void decodeFrameHere();
    void pictureToPing(const uint8_t* header, const uint8_t* picture, int h, int w);
    void malformed();
    void applyRequestedReset();

    CLmrSonar& m_sonar;
    PingBuffer m_main;
    PingBuffer m_zoom;
    std::array<uint8_t, ping::HeadLength> m_storedHead{};
    std::array<uint8_t, ping::TailRecordLength> m_tailRecord{};
    std::vector<uint8_t> m_line;      // the line being handed on, index word rewritten
    std::vector<uint8_t> m_rebuilt;   // a run-length line decoded
    std::vector<uint8_t> m_column;
    struct Run {
        uint16_t first, count;
    };
    std::vector<Run> m_runs;
    const size_t m_storeLimitBytes;

    std::array<uint8_t, ping::FragmentHeaderLength> m_fragmentHeader{};
    std::vector<uint8_t> m_frame;
    uint32_t m_collected = 0;
    bool m_frameUsable = false;
    std::vector<uint8_t> m_builtLine;
    std::unique_ptr<H264DecoderPool> m_decoders;   // made with the first frame
    H264FrameKey m_frameKey{};
    std::deque<std::array<uint8_t, ping::FragmentHeaderLength>> m_framesDecoding;

    StallWatch m_stall;
    std::atomic<uint16_t> m_stallRequests{0};   // whole-ping requests of the stall job
    std::atomic<uint32_t> m_resetRequests{0};
    uint32_t m_resetsApplied = 0;
    std::atomic<int64_t> m_pacingDueNs{0};
    std::atomic<uint32_t> m_malformed{0};
    std::atomic<uint32_t> m_framesDecoded{0};
    std::atomic<uint32_t> m_retriesCoalesced{0};
};

} // namespace lmr
