/*
 * Turns received detection messages into finished records and hands them to the sonar's host. Each
 * message is parsed, the ring decides under its lock what must follow, and the collected actions
 * are carried out once that lock is released. A complete record goes out through the host's
 * complete() and comes back to finish(), which applies the roll correction before the survey
 * output gets it. A separate timer path counts a shared atomic down and asks again for an overdue
 * record.
 */
#include "detection/DetectionReception.h"

#include "strategies/RollAngleTable.h"
#include "strategies/RollCompensation.h"
#include "wire/ByteOrder.h"

namespace lmr::detection {

namespace {

constexpr double RadiansPerDegree = 0.017453292;

// The record must hold at least its header, or the unsigned subtraction would wrap. 2092 bytes
// give (2092 - 44) / 8 = 256 entries.
uint32_t entriesOf(const std::vector<uint8_t>& record)
{
    return static_cast<uint32_t>((record.size() - record::HeaderSize) / record::EntrySize);
}

void setFlag(uint8_t* record, uint32_t flag, bool on)
{
    uint32_t flags = readU32(record, record::FlagsOffset);
    flags = on ? (flags | flag) : (flags & ~flag);
    writeU32(record, record::FlagsOffset, flags);
}

} // namespace

bool DetectionReception::onMessage(const uint8_t* message, size_t length)
{
    const auto part = parseDetectionPart(message, length);
    if (!part)
        return false;
    m_host.onDetectionToggles(part->tableLoadToggle, part->modifierLoadToggle);

    DetectionActions actions;
    {
        std::lock_guard lock(m_ringMutex);
        m_ring.onPart(*part, actions);
    }
    if (actions.resendConfiguration)
        m_host.resendConfiguration();
    if (actions.awaitedRecordComplete)
        m_host.awaitedRecordComplete();
    for (uint32_t sequence : actions.reRequests)
        m_host.sendReRequest(sequence);
    for (auto& record : actions.records)
        m_host.complete(*this, std::move(record));
    return true;
}

void IDetectionHost::complete(DetectionReception& reception, std::vector<uint8_t>&& record)
{
    // The named rvalue reference is an lvalue here, so finish() edits this same buffer in place.
    reception.finish(record, reception.askHost(DetectionReception::questionsFor(record)));
}

HostQuestions DetectionReception::questionsFor(const std::vector<uint8_t>& record)
{
    HostQuestions questions;
    const uint8_t* r = record.data();
    questions.sonarId = readU16(r, record::DeviceIdOffset);
    questions.pingTimeUs = readU64(r, record::PingTimeOffset);
    questions.pingTimeSeconds = static_cast<double>(questions.pingTimeUs) / 1000000.0;
    questions.roll = entriesOf(record) >= 2;
    return questions;
}

IDetectionHost::HostInputs DetectionReception::askHost(const HostQuestions& questions)
{
    IDetectionHost::HostInputs inputs;
    // With fewer than two entries rollKnown stays false, which sends finish() down its uncorrected
    // branch.
    if (questions.roll)
        inputs.rollKnown = m_host.rollInputs(questions.pingTimeSeconds, questions.sonarId, inputs.roll);
    return inputs;
}

void DetectionReception::finish(std::vector<uint8_t>& record, const IDetectionHost::HostInputs& inputs)
{
    uint8_t* r = record.data();
    const uint32_t count = entriesOf(record);
    if (inputs.rollKnown && count >= 2) {
        const IDetectionHost::RollInputs& roll = inputs.roll;
        const std::vector<float> angles = rollAngleTable(count);
        const CMapSectorHandleAngleToBeamIndex mapper(angles.data(), static_cast<int>(angles.size()));
        const CActiveRollCompensationStrategy active(&mapper);
        CDMGDataRollCompensationStrategy strategy(&active);
        const double rollRadians = roll.roll * RadiansPerDegree;
        setFlag(r, record::RollCorrectedFlag, true);
        const int whole = strategy.MarkWithRoll(roll.start, roll.end, rollRadians, r, record.size(), count);
        setFlag(r, record::SpanIncompleteFlag, whole == 0);
        // Reported between marking and clearing: the host sees the span markers with all entries
        // still filled, while the survey output gets the record after Apply() has zeroed the
        // entries outside the span.
        m_host.report(r, count);
        strategy.Apply(roll.start, roll.end, rollRadians, r, record.size(), count);
    } else {
        setFlag(r, record::RollCorrectedFlag, false);
        m_host.report(r, count);
    }
    m_host.forwardToSurvey(r, count, inputs.time);
}

void DetectionReception::checkTransferTimeout(std::atomic<uint16_t>& profileTimingMs)
{
    uint16_t left = profileTimingMs.load();
    uint16_t next = 0;
    // A failed exchange reloads left, so a value stored meanwhile by another thread is counted
    // down rather than overwritten. From 25 the steps give 15, 5 and 0; only the call that reaches
    // 0 goes on to the re-request, and later calls return at once.
    do {
        if (left == 0)
            return;
        next = left > TimeoutStepMs ? static_cast<uint16_t>(left - TimeoutStepMs) : 0;
    } while (!profileTimingMs.compare_exchange_weak(left, next));
    if (next != 0)
        return;
    uint32_t sequence;
    {
        std::lock_guard lock(m_ringMutex);
        sequence = m_ring.overdueSequence();
    }
    m_host.sendReRequest(sequence);
}

DetectionRing DetectionReception::ringSnapshot() const
{
    std::lock_guard lock(m_ringMutex);
    return m_ring;
}

} // namespace lmr::detection
