#pragma once
// Turns the sonar library's per-stage ping records (head, lines, tail, and
// the same for the secondary zoom ping) into whole pings held in the
// device's pool of ping buffers. Runs on the library's receive thread; the
// buffer being filled is the front of the free queue, and a complete ping
// moves to the full queue for the worker.
//
// Every index and count taken from a record is checked against the buffer
// and against the bytes the record holds before it is used.
//
// The worker marks the front buffer for the next ping (resetPings) and reads
// its head (syncBeams) while the receive thread fills it: the front buffer's
// states, its child list and its head are changed and read only under
// m_frontMutex. Only the queues' own locks are taken under it; it is never
// held while calling out (the library, the status, the completion callback,
// a pause).

#include "devices/lumora/PingBuffer.h"
#include "devices/lumora/PingLossCount.h"

#include "common/Queue.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>

namespace VQF {
class GMainImage;
}

namespace console {

class LumoraLibrary;
class LumoraStatus;

using PingQueue = Queue<PingBuffer*>;

class LmrRxBuffer {
public:
    static constexpr int kHeadAttempts = 10;
    static constexpr std::chrono::milliseconds kHeadAttemptPause { 10 };
    static constexpr std::size_t kLostLineWindow = 25;

    // Waits for a free buffer for one attempt's time; replaceable so that
    // tests count the attempts instead of waiting them out.
    using Pause = std::function<void(std::chrono::nanoseconds)>;

    LmrRxBuffer(PingQueue& fullQueue, PingQueue& freeQueue, LumoraStatus& status, LumoraLibrary& library);
    virtual ~LmrRxBuffer() = default;

    void setCompletionCallback(std::function<void()> callback) { m_completion = std::move(callback); }
    void setPause(Pause pause) { m_pause = std::move(pause); }
    // The id the ping trace names this sonar's pings by; before the first ping.
    void setSonarId(uint16_t id) { m_sonarId = id; }

    // `length` as the library's handler gave it (-1: the record's own size).
    void onPingHead(const uint8_t* record, int32_t length);
    void onSecondaryPingHead(const uint8_t* record, int32_t length);
    void onPingLine(const uint8_t* record, int32_t length, bool primary);
    void onPingComplete(const uint8_t* record, int32_t length, bool primary);
    void onPingTail(const uint8_t* record, int32_t length, bool primary);

    uint16_t beamCount() const;
    bool supportsHighRangeResolution() const;
    void resetPings(bool zoomOn);
    void syncBeams(VQF::GMainImage& mainImage);
    float measuredSpeedOfSound() const { return m_speedOfSound.load(); }
    double lostLineAverage() const;

    // Tail statistics.
    int32_t tailsCounted() const { return m_tails; }

    // Pings of the main stream the sonar sent that were not handed on whole
    // (by their ids), since the device was made; any thread.
    uint32_t lostPings() const { return m_lostPings.lost(); }
    // The next ping handed on starts the count of lost pings afresh (the
    // device was not taking the sonar's pings): receive thread.
    void restartLossCount() { m_lostPings.restart(); }

private:
    PingBuffer* frontBuffer();
    PingBuffer* target(bool primary, uint8_t subIndex);
    bool queueCompletePing();
    double addLostShare(double percent);

    PingQueue& m_full;
    PingQueue& m_free;
    LumoraStatus& m_status;
    LumoraLibrary& m_library;
    std::function<void()> m_completion;
    Pause m_pause;
    uint16_t m_sonarId = 0;

    int32_t m_tails = 0;
    int32_t m_sum12 = 0;
    int32_t m_sum14 = 0;
    int32_t m_sum16 = 0;
    int32_t m_lastTotal = 0;
    uint16_t m_lastWord18 = 0;
    std::atomic<float> m_speedOfSound { 1500.0f };
    std::atomic<bool> m_reducedBeams { false };
    // Receive thread: whether the front buffer's main tail counted lost lines.
    bool m_frontDamaged = false;
    PingLossCount m_lostPings;

    std::mutex m_frontMutex;
    mutable std::mutex m_lostMutex;
    std::array<double, kLostLineWindow> m_lost {};
    double m_lostSum = 0.0;
    std::size_t m_lostIndex = 0;
    std::size_t m_lostHeld = 0;
    double m_lostAverage = 0.0;
};

} // namespace console
