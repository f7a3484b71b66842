#pragma once
// A device for the programming thread that answers on the sender's thread:
// each flash write is acknowledged and read back as its script says, the
// image-valid marker is stored and read back, and every progress record is
// kept.

#include "firmware/FlashProgrammingPeer.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace lmr::test {

struct WriteAnswer {
    bool acknowledge = true;
    uint16_t status = 0;
    bool readBack = true;
    uint32_t corruptBytes = 0;
};

struct ProgressEntry {
    int32_t code;
    uint32_t values[5];
};

class FakeFlashPeer : public IFlashProgrammingPeer {
public:
    int32_t state = 4;
    int32_t model = 29;
    bool ethernet = true;
    // Answers of the n-th flash write (from 0); the others are answered well.
    std::map<size_t, WriteAnswer> answers;
    // Run when the n-th flash write is sent, before it is answered.
    std::map<size_t, std::function<void(FakeFlashPeer&)>> onWrite;
    // The marker the device reports, when it should not be the one stored.
    bool markerAnswered = true;
    // Run on the programming thread after each progress record is kept, as
    // a host's handler would be.
    std::function<void(int32_t code)> onReport;
    bool wrongMarker = false;

    int32_t deviceState() const override { return state; }
    int32_t modelCode() const override { return model; }
    bool readBackWanted() const override { return ethernet; }
    void send(const uint8_t* message, uint32_t length, uint8_t destination) override;
    void requestDiagnosticInfo() override { ++diagnosticRequests; }
    CountingEvent& acknowledgmentEvent() override { return m_ack; }
    CountingEvent& flashBlockEvent() override { return m_flash; }
    std::array<uint8_t, 16> lastAcknowledgment() const override;
    std::array<uint8_t, 1040> lastFlashBlock() const override;
    bool abortRequested() const override { return abort; }
    void clearAbortRequest() override { abort = false; }
    bool restartDetected() const override { return restart; }
    void clearRestartDetected() override { restart = false; }
    void reportProgress(int32_t code, uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4, uint32_t v5) override;

    std::vector<int32_t> codes() const;
    std::vector<ProgressEntry> progress() const;
    // The flash writes as sent, in order.
    std::vector<std::vector<uint8_t>> writes() const;
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> otherMessages() const;
    uint32_t storedMarker() const;

    std::atomic<bool> abort{false};
    std::atomic<bool> restart{false};
    std::atomic<int> diagnosticRequests{0};

private:
    mutable std::mutex m_mutex;
    CountingEvent m_ack;
    CountingEvent m_flash;
    std::array<uint8_t, 16> m_lastAck{};
    std::array<uint8_t, 1040> m_lastBlock{};
    std::vector<std::vector<uint8_t>> m_writes;
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> m_other;
    std::vector<ProgressEntry> m_progress;
    uint32_t m_marker = 0xFFFFFFFF;
};

} // namespace lmr::test
