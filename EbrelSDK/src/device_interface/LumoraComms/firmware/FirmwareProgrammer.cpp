/*
 * Loads a firmware image under the programming lock, then writes it block by block on a thread of
 * its own. ProgramFPGA picks the region, fills m_flash and sets m_inProgress; while that flag is
 * set, neither a new load nor setTimings changes what run() reads without the lock. run() chains
 * marker, readiness wait, blocks and final marker, and stops at the first step that fails. Each
 * block is one message, answered through the peer's events and retried a limited number of times.
 * The destructor sets m_stop, which ends pauses early and is checked between blocks.
 */
#include "firmware/FirmwareProgrammer.h"

#include "device/LmrDevice.h"
#include "firmware/FirmwareImage.h"
#include "firmware/FlashRegion.h"
#include "wire/ByteOrder.h"
#include "wire/WireLayout.h"

#include <algorithm>
#include <cstring>

namespace lmr {

namespace {

constexpr uint32_t ReadBackFlag = 1;
constexpr uint32_t LastBlockFlag = 2;
// Drops bit 15 of the status: 0x8000 alone reports nothing, while 0x8001 reports AckErrorBits with
// the unmasked status.
constexpr uint16_t AckErrorMask = 0x7FFF;
constexpr size_t AckStatusOffset = 12;
constexpr size_t MarkerWordOffset = 16;
constexpr uint8_t MarkerSubCommand = 3;
constexpr uint8_t MarkerInfoBlock = 3;
constexpr uint8_t MarkerDestination = 2;

} // namespace

// A null clock falls back to the steady clock. The peer is held by reference and must outlive this
// object, because the thread uses it until it is joined.
FirmwareProgrammer::FirmwareProgrammer(IFlashProgrammingPeer& peer, std::shared_ptr<LmrClock> clock,
                                       FirmwareSettings settings)
    : m_peer(peer), m_clock(clock ? std::move(clock) : LmrClock::steady()), m_settings(settings)
{
}

FirmwareProgrammer::~FirmwareProgrammer()
{
    {
        // Set under the mutex so that pause() cannot test the flag, miss the notification and then
        // sleep its full time. A wait for an acknowledgment or a read-back is not cut short, so
        // the join can take that long.
        std::lock_guard lock(m_stopMutex);
        m_stop = true;
    }
    m_stopCondition.notify_all();
    joinThread();
}

void FirmwareProgrammer::setTimings(const ProgrammingTimings& timings)
{
    // Ignored during a run, whose thread reads m_timings without a lock.
    std::lock_guard lock(m_programmingMutex);
    if (!m_inProgress)
        m_timings = timings;
}

void FirmwareProgrammer::join() { joinThread(); }

// The thread is taken out under the run lock and joined after it is let go:
// the run reports to the host, whose handler may call back in and take it.
void FirmwareProgrammer::joinThread()
{
    std::thread finishing;
    {
        std::lock_guard lock(m_programmingMutex);
        // The move leaves m_thread empty, so of two concurrent callers one waits for the run and
        // the other returns at once.
        finishing = std::move(m_thread);
    }
    if (!finishing.joinable())
        return;
    if constexpr (lockorder::Checked)
        lockorder::checkJoin("joining the firmware programmer's thread under");
    finishing.join();
}

CLumoraFlashBlock FirmwareProgrammer::flashBlock() const
{
    // Keeps a load from changing the vector while it is being copied.
    std::lock_guard lock(m_programmingMutex);
    return m_flash;
}

void FirmwareProgrammer::ProgramFPGA(const std::string& path, const std::string& blockName, uint32_t destination)
{
    // Reports go out after the lock is released; the run is reserved first,
    // so that no other call loads over its image in between.
    int32_t refusal = 0;
    FirmwareLoadResult loaded;
    std::thread finished;   // the last run's, past its last report; joined outside the lock
    {
        std::lock_guard lock(m_programmingMutex);
        const int32_t model = m_peer.modelCode();
        const FlashRegion region = selectFlashRegion(blockName, model, destination);
        // Tested before the in-progress flag, so an unknown block name is reported even during a
        // run.
        if (!region.exists()) {
            refusal = progress::NoRegion;
        } else if (m_inProgress) {
            // A valid request during a run is dropped without a report, and the image being
            // written stays untouched.
            return;
        } else {
            // A cleared flag does not mean that the old thread has returned. It must be joined
            // before m_thread is assigned again, since assigning over a joinable std::thread
            // terminates the process.
            finished = std::move(m_thread);
            FirmwareReadOptions options;
            options.region = region;
            options.reverseBits = !CLmrDevice::IsSerialLinkModel(model);
            loaded = loadFirmwareImage(path, options, m_settings.key, m_flash.data);
            m_flash.destination = destination;
            m_flash.flashAddress = region.start;
            m_flash.length = static_cast<uint32_t>(m_flash.data.size());
            m_writeMarker = region.imageValidMarker;
            // The loader's codes 29, 30 and 33 have the same values as CannotOpenImage, NoRegion
            // and NoSyncSequence, so they go out as progress codes unchanged.
            if (loaded.code != FirmwareLoadResult::Loaded)
                refusal = loaded.code;
            else
                m_inProgress = true;
        }
    }
    if (finished.joinable())
        finished.join();
    if (refusal != 0) {
        report(refusal);
        return;
    }
    report(progress::ImageLoaded, 0, 0, loaded.chunks);
    // A flag left over from an earlier run would end writeBlocks before its first block, so both
    // are cleared before the thread starts.
    m_peer.clearAbortRequest();
    m_peer.clearRestartDetected();
    // joinThread moves m_thread out under this same lock.
    std::lock_guard lock(m_programmingMutex);
    m_thread = std::thread([this] { run(); });
}

void FirmwareProgrammer::run()
{
    report(progress::ProgrammingStarted);
    // Where the region uses a marker, it is zeroed before the first block and set only after the
    // last one, so a run that fails in between never writes the valid value.
    const bool done = (!m_writeMarker || writeMarkerTwice(0)) && waitUntilReady() && writeBlocks() &&
                      (!m_writeMarker || writeMarkerTwice(m_settings.imageValidMarker));
    if (done)
        report(progress::AllBlocksWritten, 0, (m_flash.length + BlockSize - 1) / BlockSize, 1);
    // From here on another ProgramFPGA call may load over m_flash, so nothing after this may read
    // the image or report.
    m_inProgress = false;
}

// With the defaults, 29 pauses of one second pass before the 30th look at the state gives Failed.
bool FirmwareProgrammer::waitUntilReady()
{
    for (int poll = 0; m_peer.deviceState() != CLmrDevice::ReadyState; ++poll) {
        if (poll == m_timings.readyPolls) {
            report(progress::Failed);
            return false;
        }
        report(progress::WaitingForDevice);
        if (!pause(m_timings.readyPollMs)) {
            report(progress::Aborted);
            return false;
        }
    }
    return true;
}

bool FirmwareProgrammer::writeBlocks()
{
    // The start must be a multiple of 128 KiB: 0xBE0000 passes as 95 times 0x20000, while 0x810000
    // is refused.
    if (m_flash.flashAddress % StartAlignment != 0) {
        report(progress::StartNotAligned, 0, 0, 1, m_flash.flashAddress);
        return false;
    }
    // Zero timeouts take a signal left from earlier traffic without waiting, so that the first
    // block does not count it as its own answer.
    m_peer.acknowledgmentEvent().wait(0);
    m_peer.flashBlockEvent().wait(0);
    m_lastDiagnosticNs = m_clock->nowNs();
    // Rounds up: 2500 bytes make 3 blocks, the last holding 452. An empty image gives 0 and fails
    // below.
    const uint32_t blocks = (m_flash.length + BlockSize - 1) / BlockSize;
    if (blocks == 0) {
        report(progress::Failed, 0, 0, 1);
        return false;
    }
    // Read once, so that every block of the run is confirmed in the same way.
    const bool readBack = m_peer.readBackWanted();
    for (uint32_t index = 0; index < blocks; ++index) {
        // Looked at only between blocks, so a block's remaining tries finish before an abort takes
        // effect.
        if (m_peer.abortRequested() || stopping()) {
            report(progress::Aborted);
            return false;
        }
        if (m_peer.restartDetected()) {
            report(progress::Failed);
            return false;
        }
        const uint32_t offset = index * BlockSize;
        const uint32_t length = std::min(BlockSize, m_flash.length - offset);
        if (!writeBlock(index, m_flash.data.data() + offset, length, index + 1 == blocks, readBack)) {
            report(progress::Failed, 0, index, 1);
            return false;
        }
    }
    return true;
}

// Builds the message once and resends it unchanged on each try. A missing answer or a differing
// read-back uses up a try; when none is left, the caller reports Failed with the block index.
bool FirmwareProgrammer::writeBlock(uint32_t index, const uint8_t* bytes, uint32_t length, bool last, bool readBack)
{
    std::array<uint8_t, WriteMessageLength> message{};
    message[wire::TypeOffset] = wire::type::WriteFlash;
    message[wire::SourceOffset] = wire::HostSource;
    writeU32(message.data(), 8, m_flash.flashAddress + index * BlockSize);
    const bool shortBlock = length < BlockSize;
    // With read-back, a middle block carries 1 and the last block 3.
    writeU32(message.data(), 12, (readBack ? ReadBackFlag : 0) | (last || shortBlock ? LastBlockFlag : 0));
    uint8_t* data = message.data() + wire::FlashDataOffset;
    std::memcpy(data, bytes, length);
    // Pads a short last block with 0xFF, the value of erased flash. The read-back comparison
    // covers the padding too.
    std::fill(data + length, data + BlockSize, uint8_t{0xFF});

    const uint8_t destination = static_cast<uint8_t>(m_flash.destination);
    // The bound is inclusive: a setting of 1 gives attempts 0 and 1, so two sends.
    for (uint32_t attempt = 0; attempt <= m_attemptsPerBlock; ++attempt) {
        const int64_t now = m_clock->nowNs();
        // Checked before each send, so requests are at least the interval apart but can come later
        // while an answer is awaited.
        if (elapsedMs(m_lastDiagnosticNs, now) >= m_timings.diagnosticIntervalMs) {
            m_peer.requestDiagnosticInfo();
            m_lastDiagnosticNs = now;
        }
        m_peer.send(message.data(), WriteMessageLength, destination);
        if (!m_peer.acknowledgmentEvent().wait(m_timings.acknowledgmentMs)) {
            report(progress::NoAnswer, attempt, index, 1);
            continue;
        }
        const uint16_t status = readU16(m_peer.lastAcknowledgment().data(), AckStatusOffset);
        if (status & AckErrorMask)
            report(progress::AckErrorBits, attempt, index, 1, status);
        if (!readBack) {
            report(progress::BlockConfirmed, attempt, index, 1);
            return true;
        }
        if (!m_peer.flashBlockEvent().wait(m_timings.readBackMs)) {
            report(progress::NoAnswer, attempt, index, 1);
            continue;
        }
        const auto back = m_peer.lastFlashBlock();
        uint32_t differing = 0;
        for (uint32_t i = 0; i < BlockSize; ++i)
            differing += back[wire::FlashDataOffset + i] != data[i] ? 1 : 0;
        if (differing == 0) {
            report(progress::BlockConfirmed, attempt, index, 1);
            return true;
        }
        report(progress::ReadBackDiffers, attempt, index, 1, differing);
    }
    return false;
}

// The second try runs only if the first failed. If both fail, the run ends without a Failed
// report.
bool FirmwareProgrammer::writeMarkerTwice(uint32_t value)
{
    return writeMarker(value) || writeMarker(value);
}

// Writes the value, lets it settle, then reads the info block back and compares its first data
// word. A stop during the pause returns false without a report.
bool FirmwareProgrammer::writeMarker(uint32_t value)
{
    std::array<uint8_t, 20> set{};
    set[wire::TypeOffset] = wire::type::DeviceSetup;
    set[wire::SourceOffset] = wire::HostSource;
    writeU32(set.data(), 8, MarkerSubCommand);
    writeU32(set.data(), MarkerWordOffset, value);
    m_peer.send(set.data(), static_cast<uint32_t>(set.size()), MarkerDestination);
    if (!pause(m_timings.markerSettleMs))
        return false;
    // Clears an older flash-block signal before asking, so that the wait below is for this
    // request's answer.
    m_peer.flashBlockEvent().wait(0);
    std::array<uint8_t, 12> ask{};
    ask[wire::TypeOffset] = wire::type::ReadFlashInfo;
    ask[wire::SourceOffset] = wire::HostSource;
    writeU32(ask.data(), 8, MarkerInfoBlock);
    m_peer.send(ask.data(), static_cast<uint32_t>(ask.size()), MarkerDestination);
    if (m_peer.flashBlockEvent().wait(m_timings.markerAnswerMs) &&
        readU32(m_peer.lastFlashBlock().data(), wire::FlashDataOffset) == value)
        return true;
    report(progress::MarkerNotConfirmed);
    return false;
}

bool FirmwareProgrammer::pause(uint32_t milliseconds)
{
    std::unique_lock lock(m_stopMutex);
    // wait_for returns the predicate's value, so the result is negated: true means the full time
    // passed. If the stop is already set, it returns at once.
    return !m_stopCondition.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_stop; });
}

bool FirmwareProgrammer::stopping()
{
    std::lock_guard lock(m_stopMutex);
    return m_stop;
}

void FirmwareProgrammer::report(int32_t code, uint32_t v1, uint32_t v2, uint32_t v4, uint32_t v5)
{
    // The third value is always sent as 0, which is why the parameters go from v2 to v4.
    m_peer.reportProgress(code, v1, v2, 0, v4, v5);
}

} // namespace lmr
