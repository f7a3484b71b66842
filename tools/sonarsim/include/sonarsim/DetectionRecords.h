#pragma once
// Detection records of a simulated sonar: each record goes out as its two
// messages, 'P' (range positions) and 'R' (intensities), with the same
// sequence number. A script may leave parts out (a gap); the sonar answers
// the host's re-requests ';' with the parts it kept, marked as sent again.

#include "sonarsim/Wire.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace sonarsim {

class SonarSimulator;

namespace detection {
constexpr uint8_t PositionsType = 0x50;
constexpr uint8_t IntensitiesType = 0x52;
constexpr uint8_t ReRequestType = 0x3B;
constexpr std::size_t PositionsHeaderSize = 44;
constexpr std::size_t IntensitiesHeaderSize = 20;
constexpr uint32_t SentAgain = 1u << 0;
constexpr uint32_t TableLoadToggle = 1u << 1;
constexpr uint32_t ModifierLoadToggle = 1u << 2;
} // namespace detection

struct DetectionBeam {
    uint32_t position = 0;    // 24 bits on the wire
    uint16_t intensity = 0;
    uint8_t extra = 0;        // the fourth byte of the 'P' entry
};

struct DetectionRecord {
    uint16_t sonarId = 0;
    uint32_t sequence = 0;
    bool ringMode = true;               // mode bits 0-1 of byte 16
    uint32_t word8 = 0;
    uint64_t pingTimeMicroseconds = 0;
    uint16_t firstLine = 0;             // at 28
    uint16_t lastLine = 0;              // at 30
    uint16_t speedOfSoundTenths = 15000;
    uint32_t flags = 0;                 // toggles; the sent-again bit is set by the sender
    std::vector<DetectionBeam> beams;
};

Bytes positionsMessage(const DetectionRecord& record, bool sentAgain = false);
Bytes intensitiesMessage(const DetectionRecord& record, bool sentAgain = false);

enum class DetectionGap { None, Positions, Intensities, Both };

// Sends a sonar's detection records through a simulator and answers the
// re-requests for them. It takes the simulator's command handler for as long
// as it lives.
class DetectionSender {
public:
    DetectionSender(SonarSimulator& simulator, uint16_t sonarId);
    ~DetectionSender();
    DetectionSender(const DetectionSender&) = delete;
    DetectionSender& operator=(const DetectionSender&) = delete;

    // Sends the parts the gap does not hold back and keeps the record to
    // answer re-requests.
    void send(const DetectionRecord& record, DetectionGap gap = DetectionGap::None);
    // Re-requests answered with nothing (the record is lost for good).
    void forget(uint32_t sequence);
    // Every re-requested sequence, in order of arrival.
    std::vector<uint32_t> reRequests() const;
    bool waitForReRequests(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    // Shared with the command handler, which the simulator may still be
    // running while the sender goes away.
    struct State {
        uint16_t sonarId = 0;
        std::mutex mutex;
        std::condition_variable changed;
        std::map<uint32_t, DetectionRecord> kept;
        std::vector<uint32_t> reRequests;
        bool answer(const Bytes& command, std::vector<Bytes>& replies);
    };

    SonarSimulator& m_simulator;
    std::shared_ptr<State> m_state;
};

} // namespace sonarsim
