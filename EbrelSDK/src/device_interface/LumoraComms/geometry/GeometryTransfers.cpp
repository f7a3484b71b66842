// The upload worker: one acknowledged block at a time for the modifier image
// and the two range gain tables, and the worker cycle that drives them.
#include "geometry/OTFMutex.h"
#include "LumoraComms/ModelGroups.h"

#include "logger/Log.h"

namespace lmr {

namespace {

constexpr int32_t LinkUpState = 4;
// An acknowledgement of 0x8004 thus matches block 4.
constexpr uint16_t ModifierAckMask = 0x7FFF;   // the last block carries bit 15
constexpr uint16_t TableAckMask = 0x00FF;

} // namespace

COTFMutex::StepDecision COTFMutex::decideStep(Transfer& t, uint16_t ackMask)
{
    StepDecision d;
    const bool inProgress = t.block < t.blockCount;
    // The caller holds m_mutex. Each acknowledgement is consumed once, whether it fits or not, so
    // a single arrival cannot advance two blocks.
    if (t.ackArrived) {
        t.ackArrived = false;
        // An acknowledgement with no transfer under way answers nothing.
        if (inProgress) {
            if ((t.ackBlock & ackMask) == t.block) {
                // The resend limit counts per block, as each match starts it afresh.
                t.retries = 0;
                ++t.block;
                // With three blocks, the acknowledgement of block 2 moves the index to 3 and
                // completes the transfer with nothing more to send.
                if (t.block < t.blockCount) {
                    d.result = TransferSending;
                    d.send = true;
                    d.block = t.block;
                } else {
                    d.result = TransferComplete;
                }
            } else if (t.retries < MaxResends) {
                ++t.retries;
                d.result = TransferSending;
                d.send = true;
                d.block = t.block;
            } else {
                // Moving the index to the end takes the transfer out of progress, so late
                // acknowledgements are ignored and a new request can build again.
                t.block = t.blockCount;
                d.result = TransferIdle;
                d.dropped = true;
            }
            return d;
        }
    }
    // Building is left to the caller, because it is done without the lock; the state stays
    // requested meanwhile.
    if (!inProgress && t.state == TransferRequested) {
        d.build = true;
        return d;
    }
    d.result = t.state;
    return d;
}

void COTFMutex::finishStep(Transfer& t, int32_t result)
{
    // A complete transfer keeps its state through later steps; onStatusToggles returns it to idle
    // once the sonar has loaded the data.
    if (t.state != TransferComplete)
        t.state = result;
}

COTFMutex::StepDecision COTFMutex::startTransfer(Transfer& t, uint16_t blockCount)
{
    // This sets only the counters. The caller holds the lock and stores the sending state through
    // finishStep.
    t.blockCount = blockCount;
    t.block = 0;
    t.retries = 0;
    t.ackArrived = false;   // nothing sent yet can have been acknowledged
    StepDecision d;
    d.result = TransferSending;
    d.send = true;
    d.block = 0;
    return d;
}

bool COTFMutex::stepModifierTransfer(IModifierImageCalculator& calculator)
{
    StepDecision d;
    CLumoraModifierVars set;
    uint16_t blockCount = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_current.spacingMode == CLumoraModifierVars::NoSpacing) {
            finishStep(m_modifierTransfer, TransferIdle);
            return false;
        }
        d = decideStep(m_modifierTransfer, ModifierAckMask);
        // The set is copied under the lock so that the image can be calculated without it, and
        // acknowledgements and ping configurations need not wait for the calculation.
        if (d.build)
            set = m_transfer;
        else
            finishStep(m_modifierTransfer, d.result);
        blockCount = m_modifierTransfer.blockCount;
    }
    if (d.dropped) {
        SYS_LOG(warning) << "Modifier upload dropped after " << MaxResends << " resends";
    }
    if (d.build) {
        std::vector<uint8_t> image;
        const bool built = calculator.calculateModifierImage(set, 0, image);
        blockCount = built ? modifierBlockCount(image.size()) : 0;
        std::lock_guard lock(m_mutex);
        // A failed calculation ends in idle, so the worker does not retry it until armTransfers
        // requests it again.
        if (blockCount == 0) {
            finishStep(m_modifierTransfer, TransferIdle);
            return false;
        }
        m_modifierImage = std::move(image);
        d = startTransfer(m_modifierTransfer, blockCount);
        finishStep(m_modifierTransfer, d.result);
    }
    if (d.send)
        sendModifierBlock(d.block, blockCount);
    // True means that a block went out, which tells the worker to leave the range tables for a
    // later cycle.
    return d.send;
}

bool COTFMutex::stepRangeTable(RangeTable which, double metresPerSample)
{
    const size_t index = static_cast<size_t>(which);
    StepDecision d;
    CLumoraGainVars record;
    {
        std::lock_guard lock(m_mutex);
        Transfer& t = m_tableTransfer[index];
        d = decideStep(t, TableAckMask);
        // The copy carries the parameters without tables, so the steps for A and B each compute
        // both tables and pack their own.
        if (d.build)
            record = m_active;
        else
            finishStep(t, d.result);
    }
    if (d.dropped) {
        SYS_LOG(warning) << "Range table " << (which == RangeTable::A ? 'A' : 'B') << " upload dropped after "
                         << MaxResends << " resends";
    }
    if (d.build) {
        const bool built = computeRangeTables(record, metresPerSample);
        std::lock_guard lock(m_mutex);
        Transfer& t = m_tableTransfer[index];
        if (!built) {
            finishStep(t, TransferIdle);
            return false;
        }
        m_tableWords[index] = packRangeTable(which, which == RangeTable::A ? record.tableA : record.tableB);
        d = startTransfer(t, geometry_wire::RangeTableBlocks);
        finishStep(t, d.result);
    }
    if (d.send)
        sendRangeTableBlock(which, static_cast<uint8_t>(d.block));
    return d.send;
}

void COTFMutex::sendModifierBlock(uint16_t block, uint16_t blockCount)
{
    const auto message = modifierBlock(m_modifierImage, block, blockCount);
    send(message.data(), message.size());
}

void COTFMutex::sendRangeTableBlock(RangeTable which, uint8_t block)
{
    const auto message = rangeTableBlock(which, m_tableWords[static_cast<size_t>(which)], block);
    send(message.data(), message.size());
}

void COTFMutex::send(const uint8_t* message, size_t length)
{
    if (m_owner)
        m_owner->Send(message, static_cast<uint32_t>(length));
}

void COTFMutex::runWorkerCycle(IGeometryWorkerHost& host)
{
    m_workerRunning = true;
    for (;;) {
        const bool signalled = m_wake.wait(m_timings.wakeWaitMs);
        // The stop request is tested before the signal, so it also takes effect when the wait
        // merely times out.
        if (m_stopRequest)
            break;
        if (!signalled || host.deviceState() != LinkUpState)
            continue;
        const int32_t model = host.modelCode();
        if (isCurrentModel(model)) {
            const uint16_t id = host.deviceId();
            if (id == 0 || id == 1)
                break;
            if (host.runCurrentModelUploads() && host.pingMode() != 0)
                host.SendPingConfig();
            continue;
        }
        if (isSerialLinkModel(model)) {
            if (host.runSerialLinkBeamUpload() && host.pingMode() != 0)
                host.SendPingConfig();
            continue;
        }
        // The uploads run in the order modifier, table A, table B, with one block sent per cycle.
        // When the last modifier block is acknowledged the step sends nothing and returns false,
        // so table A can start in the same cycle without another wake.
        if (stepModifierTransfer(host.modifierCalculator()))
            continue;
        double speedOfSound;
        {
            std::lock_guard lock(m_mutex);
            speedOfSound = m_active.speedOfSound;
        }
        // Metres per sample over the two-way path: 1500 m/s at 30000 Hz gives 0.025 m.
        const double resolution = speedOfSound * 0.5 / host.headSampleRate();
        if (stepRangeTableA(resolution))
            continue;
        stepRangeTableB(resolution);
    }
    m_workerRunning = false;
}

} // namespace lmr
