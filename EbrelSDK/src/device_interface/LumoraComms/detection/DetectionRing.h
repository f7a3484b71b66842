#pragma once
// The ring of eight slots in which a sonar's detection records are put
// together from their two parts, asked for again while incomplete and
// handed on complete, in sequence order.
//
// The ring only decides: what must follow (records to deliver, re-requests
// to send, the configuration to send again) is collected in a
// DetectionActions and done by the caller after it lets go of the ring.

#include "detection/DetectionSlot.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace lmr::detection {

struct DetectionActions {
    // A sequence number below the last one: the sonar has restarted.
    bool resendConfiguration = false;
    // The record a profiler's ping waits for is complete.
    bool awaitedRecordComplete = false;
    std::vector<uint32_t> reRequests;
    // Complete records, in the order they are to be delivered.
    std::vector<std::vector<uint8_t>> records;
};

class DetectionRing {
public:
    static constexpr size_t SlotCount = 8;

    // One checked 'P' or 'R' part.
    void onPart(const DetectionPart& part, DetectionActions& actions);

    // The sequence to ask for when a profiler's record did not come in time:
    // slot 0's, or the one after it when slot 0 holds no part.
    uint32_t overdueSequence() const;

    const CDMGBuf& slot(size_t index) const { return m_slots[index % SlotCount]; }
    size_t currentSlot() const { return m_current; }
    size_t newestSlot() const { return m_newest; }
    uint32_t lastSequence() const { return m_lastSequence; }

private:
    static size_t next(size_t index) { return (index + 1) % SlotCount; }
    static size_t previous(size_t index) { return (index + SlotCount - 1) % SlotCount; }

    void onSingleRecord(const DetectionPart& part, DetectionActions& actions);
    // The slot for a part in ring mode, or nothing when it has none.
    std::optional<size_t> locateInRing(const DetectionPart& part, DetectionActions& actions);
    bool deliver(size_t index, DetectionActions& actions);
    void deliverInOrder(DetectionActions& actions);

    std::array<CDMGBuf, SlotCount> m_slots;
    size_t m_current = 0;   // the slot of the last completed record
    size_t m_newest = 0;    // the slot of the newest sequence placed
    uint32_t m_lastSequence = 0;
    bool m_anyPartSeen = false;
};

} // namespace lmr::detection
