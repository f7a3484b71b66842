/*
 * Gathers the head, line and tail records of a ping into the buffer at the front of the free queue
 * and hands the buffer to the full queue once it is complete. A head fills in the ping id and the
 * expected line count, lines are copied into slots by their index, and a tail closes its stream
 * and updates the loss statistics. Lines and tails whose ping id differs from the buffer's are
 * ignored, so a head has to come first. Secondary records take the same path through a child of
 * that buffer. The beam and reset methods work from the same front buffer and from the sonar's
 * status.
 */
#include "devices/lumora/LmrRxBuffer.h"

#include "devices/lumora/LumoraLibrary.h"
#include "devices/lumora/LumoraStatus.h"
#include "devices/lumora/RecordBytes.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"
#include "common/PingTrace.h"
#include "console/CommonInterfaceHeader.h"
#include "logger/Log.h"
#include "LumoraComms/ModelGroups.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace console {

namespace models = lmr::models;

using lumora::readU16;
using lumora::readU32;
using lumora::recordHolds;

namespace {

// onPingComplete reads the two-byte word at offset 10, so 12 bytes are the least that cover it.
constexpr std::size_t kCompleteRecordBytes = 12;

uint16_t sonarIdOf(const PingBuffer& buffer) { return readU16(buffer.head.data(), 2); }

} // namespace

LmrRxBuffer::LmrRxBuffer(PingQueue& fullQueue, PingQueue& freeQueue, LumoraStatus& status, LumoraLibrary& library)
    : m_full(fullQueue)
    , m_free(freeQueue)
    , m_status(status)
    , m_library(library)
    , m_pause([](std::chrono::nanoseconds step) {
        std::this_thread::sleep_until(std::chrono::steady_clock::now() + step);
    })
{
}

PingBuffer* LmrRxBuffer::frontBuffer()
{
    PingBuffer* buffer = nullptr;
    // The buffer is looked at, not taken: it stays first in the free queue until queueCompletePing
    // pops it, so the successive records of a ping find the same one. An empty queue gives null.
    return m_free.front(buffer) ? buffer : nullptr;
}

PingBuffer* LmrRxBuffer::target(bool primary, uint8_t subIndex)
{
    PingBuffer* buffer = frontBuffer();
    if (!buffer || primary)
        return buffer;
    // Looks for an existing child only; onSecondaryPingHead is what creates it. Callers take null
    // as a record without a head and drop it.
    return buffer->child(subIndex, false);
}

void LmrRxBuffer::onPingHead(const uint8_t* record, int32_t length)
{
    if (!record || !recordHolds(length, PingBuffer::kHeadBytes))
        return;
    PingBuffer* buffer = nullptr;
    // Waits for the worker to return a buffer, at most 10 attempts of 10 ms, about 100 ms in all.
    // The wait holds up the receive thread, so it has to stay bounded.
    for (int attempt = 0; attempt < kHeadAttempts && !buffer; ++attempt) {
        buffer = frontBuffer();
        if (!buffer)
            m_pause(kHeadAttemptPause);
    }
    if (!buffer) {
        SYS_LOG(debug) << "No free ping buffer; ping head of sonar " << readU16(record, 2) << " dropped";
        return;
    }
    const uint16_t speed = readU16(record, 34);
    // The word is in tenths: 14850 gives 1485.0. Zero keeps the last value, and a compact sonar's
    // heads leave it unchanged.
    if (speed != 0 && !m_status.isCompactSonar())
        m_speedOfSound = speed / 10.0f;
    std::lock_guard<std::mutex> lock(m_frontMutex);
    ++buffer->headsReceived;
    buffer->setState(0, PingBuffer::HeadReceived);
    std::memcpy(buffer->head.data(), record, PingBuffer::kHeadBytes);
    buffer->rows.start();
    buffer->pingId = record[8];
    buffer->expectedLines = readU16(record, 22);
    buffer->receiveTime = timeNowSeconds();
    buffer->headReceived = true;
    // Kept for beamCount, where this bit lowers a ZephalR200 from 128 beams to 80.
    m_reducedBeams = (record[9] & 1) != 0;
    m_frontDamaged = false;
}

void LmrRxBuffer::onSecondaryPingHead(const uint8_t* record, int32_t length)
{
    if (!record || !recordHolds(length, PingBuffer::kSecondaryHeadBytes))
        return;
    // The sub ping number is in bits 11 to 13: 0x1800 gives 3. Only number 0 is assembled, so that
    // record would be dropped.
    const uint8_t subIndex = static_cast<uint8_t>((readU16(record, 8) >> 11) & 7);
    if (subIndex != 0)
        return;
    PingBuffer* buffer = frontBuffer();
    if (!buffer)
        return;
    std::lock_guard<std::mutex> lock(m_frontMutex);
    PingBuffer* child = buffer->child(subIndex, true);
    ++child->headsReceived;
    child->state = PingBuffer::HeadReceived;
    std::memcpy(child->secondaryHead.data(), record, PingBuffer::kSecondaryHeadBytes);
    child->subIndex = subIndex;
    child->pingId = record[8];
    // The words at 20 and 22 are the first and last line, both included: 100 and 611 give 512
    // lines. The main head uses its word at 22 directly as the count.
    child->expectedLines = static_cast<uint16_t>(readU16(record, 22) - readU16(record, 20) + 1);
    child->receiveTime = timeNowSeconds();
}

void LmrRxBuffer::onPingLine(const uint8_t* record, int32_t length, bool primary)
{
    // The handler gives a line's length as the sample bytes after its header.
    if (!record || length < 0)
        return;
    const uint8_t sonarType = m_status.sonarType();
    const uint16_t statusWord = sonarType == models::R165 ? m_status.statusWord() : 0;
    PingBuffer* buffer = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_frontMutex);
        buffer = target(primary, record[8] & 7);
        // A line carries its ping id in byte 9, where heads and tails have it in byte 8. Without
        // this test a line of a ping whose head was dropped would overwrite this ping's slots.
        if (!buffer || buffer->pingId != record[9])
            return;
        ++buffer->linesReceived;
        buffer->state = PingBuffer::ReceivingLines;
    }
    // The lines are the receive thread's alone, and so is the child: only
    // this thread makes or drops it while the buffer is in the free queue.
    buffer->sonarType = sonarType;
    if (sonarType == models::R165)
        buffer->r165SectorIndex = static_cast<uint8_t>((statusWord >> 1) & 3);
    const uint16_t index = readU16(record, 10);
    if (index >= PingBuffer::kLineSlots)
        return;
    // The upper nine bits count four-byte words: 0x4000 gives 128 words, 512 bytes. The copy takes
    // the least of this, the bytes received and the slot's capacity, so neither end is overrun.
    const std::size_t promised = 4u * (readU16(record, 14) >> 7);
    const std::size_t bytes = std::min({promised, static_cast<std::size_t>(length), PingBuffer::kMaxLineData});
    PingBuffer::LineSlot& slot = buffer->lines[index];
    std::memcpy(slot.header.data(), record, PingBuffer::kLineHeaderBytes);
    std::memcpy(slot.data.data(), record + PingBuffer::kLineHeaderBytes, bytes);
    if (primary) {
        std::size_t announced = 0;
        const bool holds = PingBuffer::lineHoldsData(record, announced);
        // The last argument is true only for a line that arrived whole: one announcing 512 bytes
        // with 500 received is put with false.
        buffer->rows.put(index, record + PingBuffer::kLineHeaderBytes, bytes, holds && announced == bytes);
    }
}

void LmrRxBuffer::onPingComplete(const uint8_t* record, int32_t length, bool primary)
{
    if (!record || !recordHolds(length, kCompleteRecordBytes))
        return;
    const uint8_t sonarType = m_status.sonarType();
    std::lock_guard<std::mutex> lock(m_frontMutex);
    PingBuffer* buffer = target(primary, readU16(record, 10) & 7);
    if (!buffer)
        return;
    ++buffer->completesReceived;
    // Marks the stream only; the buffer is handed on when a later tail calls queueCompletePing.
    buffer->state = PingBuffer::Complete;
    buffer->sonarType = sonarType;
}

void LmrRxBuffer::onPingTail(const uint8_t* record, int32_t length, bool primary)
{
    if (!record || !recordHolds(length, LumoraStatus::kTailRecordBytes))
        return;
    double expected = 0.0;
    double pingTime = 0.0;
    {
        std::lock_guard<std::mutex> lock(m_frontMutex);
        PingBuffer* buffer = target(primary, readU16(record, 10) & 7);
        if (!buffer || buffer->pingId != record[8])
            return;
        ++buffer->completesReceived;
        buffer->state = PingBuffer::Complete;
        // Copied out under the lock because the rest of the method runs without it.
        expected = buffer->expectedLines;
        pingTime = buffer->receiveTime;
    }
    // The tail is the ping's last datagram.
    if (primary)
        pingtrace::received(pingTime, m_sonarId);

    const uint16_t received = readU16(record, 12);
    ++m_tails;
    m_sum12 += received;
    m_sum14 += readU16(record, 14);
    m_sum16 += readU16(record, 16);
    m_lastTotal = received + readU16(record, 14);
    m_lastWord18 = readU16(record, 18);

    // The library's tail counts the lines that never arrived at offset 28
    // (word 12 counts gaps, not lines received). A head that promised no
    // lines has none to lose.
    const double lost = std::min<double>(readU32(record, 28), expected);
    if (primary)
        m_frontDamaged = lost > 0;
    const double share = expected > 0 ? lost / expected * 100.0 : 0.0;
    const double average = addLostShare(share);
    m_status.recordTail(record, average);

    // The callback runs only when a buffer really went to the full queue; a tail that leaves the
    // ping incomplete just updates the statistics.
    if (queueCompletePing() && m_completion)
        m_completion();
}

double LmrRxBuffer::addLostShare(double percent)
{
    std::lock_guard<std::mutex> lock(m_lostMutex);
    // Once 25 shares are held, m_lostIndex points at the oldest, which leaves the sum before it is
    // overwritten. Until then the divisor is the number held: 0, 0 and 30 average 10.
    if (m_lostHeld == kLostLineWindow)
        m_lostSum -= m_lost[m_lostIndex];
    else
        ++m_lostHeld;
    m_lost[m_lostIndex] = percent;
    m_lostSum += percent;
    m_lostIndex = (m_lostIndex + 1) % kLostLineWindow;
    m_lostAverage = m_lostSum / static_cast<double>(m_lostHeld);
    return m_lostAverage;
}

double LmrRxBuffer::lostLineAverage() const
{
    std::lock_guard<std::mutex> lock(m_lostMutex);
    return m_lostAverage;
}

bool LmrRxBuffer::queueCompletePing()
{
    PingBuffer* buffer = nullptr;
    {
        // Taken off the free queue under the lock: the worker then marks the next one.
        std::lock_guard<std::mutex> lock(m_frontMutex);
        buffer = frontBuffer();
        // An incomplete buffer stays at the front, so the records still to come go on filling it.
        if (!buffer || !buffer->isComplete())
            return false;
        PingBuffer* popped = nullptr;
        if (!m_free.tryPop(popped) || popped != buffer)
            return false;
        buffer->setState(1, PingBuffer::Idle, 0);
    }
    // The buffer is now in neither queue, so it can be finished without the lock while the library
    // is called.
    m_lostPings.arrived(buffer->pingId, m_frontDamaged);
    m_frontDamaged = false;
    const uint16_t id = sonarIdOf(*buffer);
    buffer->modulationFrequency = static_cast<int32_t>(m_library.getModFrequency(id));
    buffer->aperture = static_cast<float>(m_library.getAperture(id));
    // The first call only asks for the count, which must fit beamAngles before the second call
    // fills it. A count of 0 or one too large leaves the buffer's former count and angles.
    const uint32_t beams = m_library.getBeams(id, nullptr);
    if (beams > 0 && beams <= PingBuffer::kMaxBeamAngles) {
        buffer->beamCount = static_cast<uint16_t>(beams);
        m_library.getBeams(id, buffer->beamAngles.data());
    }
    // Pushed last, since the worker may take the buffer at once and nothing may be written to it
    // here afterwards.
    m_full.push(buffer);
    return true;
}

uint16_t LmrRxBuffer::beamCount() const
{
    const uint8_t type = m_status.sonarType();
    if (LumoraStatus::isLargeArrayType(type))
        return 512;
    // Newer types have 512 beams from firmware 20, 3 on and 256 before it; types that match no
    // test also get 256.
    if (LumoraStatus::isNewerGenerationType(type))
        return m_status.firmwareAtLeast(20, 3) ? 512 : 256;
    if (LumoraStatus::isCompactType(type))
        return (type == models::ZephalR200 && m_reducedBeams.load()) ? 80 : 128;
    return 256;
}

bool LmrRxBuffer::supportsHighRangeResolution() const
{
    // Both firmware versions have to be recent enough; one alone does not do.
    return m_status.isNewerGeneration() && m_status.firmwareAtLeast(20, 14) && m_status.firmware1AtLeast(20, 8);
}

void LmrRxBuffer::resetPings(bool zoomOn)
{
    std::lock_guard<std::mutex> lock(m_frontMutex);
    PingBuffer* buffer = frontBuffer();
    if (!buffer)
        return;
    // A configuration may be sent while a ping is under way on this buffer
    // (one of its streams has begun or ended): marking that ping's streams as
    // expected again would make it wait for a stream that already came, and
    // the ping would never be handed on. The marks are for the next ping.
    const auto underWay = [](const PingBuffer* b) {
        return b && (b->state == PingBuffer::HeadReceived || b->state == PingBuffer::ReceivingLines ||
                     b->state == PingBuffer::Complete);
    };
    // The child is tested too because either stream may have started first; a missing child counts
    // as not under way.
    if (underWay(buffer) || underWay(buffer->child(0, false)))
        return;
    if (zoomOn)
        buffer->setState(1, PingBuffer::Expecting, 0);
    else
        buffer->setState(0, PingBuffer::Expecting);
}

void LmrRxBuffer::syncBeams(VQF::GMainImage& mainImage)
{
    PingBuffer* buffer = frontBuffer();
    if (!buffer)
        return;
    uint16_t count = 0;
    uint16_t sonarId = 0;
    {
        std::lock_guard<std::mutex> lock(m_frontMutex);
        // The count and id are copied under the lock so that they come from one head, then used
        // after its release, since setBeams calls the library.
        count = readU16(buffer->head.data(), 28);
        sonarId = sonarIdOf(*buffer);
    }
    mainImage.lastBeam = count;
    // The library is told only of a change: a head with 512 beams against 256 bearings calls
    // setBeams, and equal counts do not. lastBeam is updated in both cases.
    if (count != mainImage.bearings.size())
        m_library.setBeams(sonarId, count);
}

} // namespace console
