#pragma once
// A sonar's detection-data reception: the 'P' and 'R' messages into the
// ring, re-requests of incomplete records, the profiler's time-out, and the
// delivery of each complete record (roll correction, the host, the survey
// output) through the sonar that owns it.
//
// Lock: the ring's lock only, a leaf: nothing is called while it is held.
// The receive path and the network worker's time-out job both take it.

#include "detection/DetectionRing.h"
#include "survey/SurveyRecords.h"
#include "transport/LockOrder.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace lmr::detection {

class DetectionReception;

// What a complete record asks of the host's sync functions.
struct HostQuestions {
    uint16_t sonarId = 0;
    double pingTimeSeconds = 0;   // for the roll
    uint64_t pingTimeUs = 0;      // for the converted time
    bool roll = false;            // a roll correction applies (two entries or more)
    bool time = false;            // the survey output wants the converted time
};

// What the reception needs of its sonar; called with no lock of the
// reception held.
class IDetectionHost {
public:
    struct RollInputs {
        float roll = 0.0f;    // degrees
        float start = 0.0f;   // degrees
        float end = 0.0f;     // degrees
    };
    // The host's answers for one record.
    struct HostInputs {
        bool rollKnown = false;
        RollInputs roll;
        survey::ConvertedTime time;
    };

    virtual ~IDetectionHost() = default;
    virtual void onDetectionToggles(bool tableLoad, bool modifierLoad) = 0;
    virtual void resendConfiguration() = 0;
    virtual void sendReRequest(uint32_t sequence) = 0;
    // The record a profiler's ping waits for is complete: no time-out.
    virtual void awaitedRecordComplete() = 0;
    // The vehicle's roll and the sector's angle span at a time, when active
    // roll correction is on and both are known to the host.
    virtual bool rollInputs(double timeSeconds, uint16_t sonarId, RollInputs& inputs) = 0;
    // A complete record, to be finished (reception.finish) with the host's
    // answers. Here they are asked for at once; a host whose answers come
    // from outside the library asks for them with no library lock held, and
    // may drop the record when its sonar has gone meanwhile.
    virtual void complete(DetectionReception& reception, std::vector<uint8_t>&& record);
    virtual void report(const uint8_t* record, uint32_t entryCount) = 0;
    virtual void forwardToSurvey(const uint8_t* record, uint32_t entryCount, const survey::ConvertedTime& time) = 0;
};

class DetectionReception {
public:
    static constexpr uint16_t TimeoutStepMs = 10;

    explicit DetectionReception(IDetectionHost& host) : m_host(host) {}

    // A 'P' or 'R' message as received; false when it was not taken (too
    // short, too many entries).
    bool onMessage(const uint8_t* message, size_t length);

    // One step of the profiler's time-out, every 10 ms or more: the
    // counter (milliseconds left) falls by 10; when it runs out, the
    // overdue record is asked for once.
    void checkTransferTimeout(std::atomic<uint16_t>& profileTimingMs);

    // A copy of the ring as it stands (tests and diagnostics).
    DetectionRing ringSnapshot() const;

    static HostQuestions questionsFor(const std::vector<uint8_t>& record);
    // The host's answers to a record's questions, asked for now.
    IDetectionHost::HostInputs askHost(const HostQuestions& questions);
    // Applies the host's answers to a complete record and hands it to the
    // host and the survey output.
    void finish(std::vector<uint8_t>& record, const IDetectionHost::HostInputs& inputs);

private:

    IDetectionHost& m_host;
    mutable OrderedMutex m_ringMutex{LockLevel::Leaf};
    DetectionRing m_ring;
};

} // namespace lmr::detection
