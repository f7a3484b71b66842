#include "detection/DetectionRing.h"

namespace lmr::detection {

void DetectionRing::onPart(const DetectionPart& part, DetectionActions& actions)
{
    if (!part.sentAgain) {
        if (part.sequence < m_lastSequence)
            actions.resendConfiguration = true;
        m_lastSequence = part.sequence;
    }
    if (!part.ringMode) {
        onSingleRecord(part, actions);
        return;
    }
    const bool first = !m_anyPartSeen && !part.sentAgain;
    if (first) {
        // A ring that has seen nothing yet starts at the first sequence it
        // gets, rather than asking for every sequence between 0 and it.
        m_slots[m_current].relabel(part.sequence - 1);
        m_slots[m_current].takeRecord();
        m_anyPartSeen = true;
    }
    const auto s = locateInRing(part, actions);
    // The newest sequence moves on with newer parts, and back with a
    // restart of the sonar, but not with a late part of a recent record.
    const uint32_t newest = m_slots[m_newest].sequence();
    if (s && !part.sentAgain &&
        (first || static_cast<int32_t>(part.sequence - newest) > 0 || newest - part.sequence >= SlotCount))
        m_newest = *s;
    if (s)
        m_slots[*s].fill(part);
    deliverInOrder(actions);
}

void DetectionRing::onSingleRecord(const DetectionPart& part, DetectionActions& actions)
{
    CDMGBuf& slot = m_slots[0];
    if (slot.sequence() == part.sequence && slot.has(otherPart(part.part)))
        actions.awaitedRecordComplete = true;
    slot.fill(part);
    deliver(0, actions);
}

std::optional<size_t> DetectionRing::locateInRing(const DetectionPart& part, DetectionActions& actions)
{
    const Part other = otherPart(part.part);
    if (part.sentAgain) {
        size_t c = m_current;
        for (size_t step = 0; step + 1 < SlotCount; ++step) {
            c = previous(c);
            if (m_slots[c].sequence() == part.sequence)
                return c;
        }
        return std::nullopt;
    }

    uint32_t expected = m_slots[m_current].sequence();
    size_t c = m_current;
    bool complete = false;
    bool found = false;
    for (size_t step = 0; step < SlotCount && !found; ++step) {
        c = next(c);
        ++expected;
        deliver(c, actions);
        CDMGBuf& slot = m_slots[c];
        if (part.sequence == expected) {
            found = true;
        } else if (slot.sequence() != expected && part.sequence - expected < SlotCount) {
            slot.relabel(expected);
        }
    }
    // Not found in eight steps: the part takes the slot reached last.
    if (m_slots[c].has(other)) {
        m_current = c;
        complete = true;
    }
    if (!complete) {
        size_t r = m_current;
        for (size_t step = 0; step + 1 < SlotCount; ++step) {
            r = next(r);
            CDMGBuf& slot = m_slots[r];
            if (slot.requestCount() < CDMGBuf::RequestLimit && slot.sequence() != part.sequence) {
                slot.countRequest();
                actions.reRequests.push_back(slot.sequence());
            }
        }
    }
    return c;
}

bool DetectionRing::deliver(size_t index, DetectionActions& actions)
{
    CDMGBuf& slot = m_slots[index];
    if (!slot.complete())
        return false;
    actions.records.push_back(slot.takeRecord());
    return true;
}

void DetectionRing::deliverInOrder(DetectionActions& actions)
{
    // Oldest first: the slot after the newest sequence holds the oldest one.
    size_t c = m_newest;
    bool anyDelivered = false;
    for (size_t step = 0; step < SlotCount; ++step) {
        c = next(c);
        if (deliver(c, actions)) {
            anyDelivered = true;
            continue;
        }
        // A slot still waiting for a re-request holds the records after it
        // back; one whose requests are used up is passed over, but only
        // until something was delivered.
        if (m_slots[c].requestCount() < CDMGBuf::RequestLimit || anyDelivered)
            break;
    }
}

uint32_t DetectionRing::overdueSequence() const
{
    const CDMGBuf& slot = m_slots[0];
    return slot.hasAnyPart() ? slot.sequence() : slot.sequence() + 1;
}

} // namespace lmr::detection
